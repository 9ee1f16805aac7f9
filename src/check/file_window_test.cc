// The file window: every view is the file's bytes at its offset, whether
// the window reads on in turn, moves ahead past bytes it never held, or is
// moved to a place and read from there.
#include "check/file_window.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/test_support.h"

namespace quilmar {
namespace {

TEST(FileWindowTest, ViewsAreTheFilesBytesHoweverTheWindowMoves) {
  // Bytes that tell their offset apart: no two 4-byte runs repeat nearby.
  std::string bytes;
  for (uint32_t i = 0; bytes.size() < 1'200'000; ++i) bytes += std::to_string(i * 2654435761u) + ",";
  test_support::TempDir dir;
  dir.write("BYTES.TRK", bytes);

  struct Case {
    const char* what;
    uint64_t restartAt;  // UINT64_MAX: opened, never moved
    std::vector<std::pair<uint64_t, size_t>> views;  // from, count
  };
  constexpr uint64_t kOpened = UINT64_MAX;
  constexpr size_t kLongest = FileWindow::kLongestView;
  const Case kCases[] = {
      {"in turn", kOpened, {{0, 10}, {10, kLongest}, {kLongest + 10, kLongest}, {300000, 50}}},
      {"ahead by a little and by much", kOpened, {{5, 3}, {9000, 20}, {700000, 100}, {700050, kLongest}}},
      {"moved, then in turn", 65536, {{65536, 1}, {65537, 40}, {65600, kLongest}, {200000, 7}}},
      {"moved, then far ahead", 1000, {{1003, 2}, {90000, 5}, {90004, 6000}, {1'100'000, kLongest}}},
      {"moved to the end", bytes.size() - 5, {{bytes.size() - 5, 10}, {bytes.size(), 1}}},
  };
  for (const Case& one : kCases) {
    SCOPED_TRACE(one.what);
    FileWindow window;
    ASSERT_EQ(openWindow(window, dir.file("BYTES.TRK")), FileFailure::kNone);
    if (one.restartAt != kOpened) restartWindow(window, one.restartAt);
    for (const auto& [from, count] : one.views) {
      const std::string expected = from < bytes.size() ? bytes.substr(from, count) : "";
      EXPECT_EQ(std::string(windowBytes(window, from, count)), expected) << "from " << from;
      EXPECT_EQ(windowByte(window, from), from < bytes.size() ? static_cast<unsigned char>(bytes[from]) : -1);
    }
    EXPECT_EQ(fileSize(window), bytes.size());
    EXPECT_EQ(window.failure, FileFailure::kNone);
    closeWindow(window);
  }
}

}  // namespace
}  // namespace quilmar
