// The file window: every view is the file's bytes at its offset, whether
// the window reads a regular file at offsets (on in turn, ahead past bytes
// it never held, from a piece's start) or reads the file in turn for its
// reader as well, and then the reader's blocks are the file's bytes too,
// in a window that stays its size.
#include "textio/file_window.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/test_support.h"

namespace quilmar {
namespace {

// Bytes that tell their offset apart: no two 4-byte runs repeat nearby.
std::string offsetBytes() {
  std::string bytes;
  for (uint32_t i = 0; bytes.size() < 1'200'000; ++i) bytes += std::to_string(i * 2654435761u) + ",";
  return bytes;
}

class FileWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = offsetBytes();
    ASSERT_EQ(openForReading(dir_.write("BYTES.TRK", bytes_), file_), FileFailure::kNone);
  }
  void TearDown() override { closeFile(file_); }

  test_support::TempDir dir_;
  std::string bytes_;
  NativeFile file_ = kNoNativeFile;
};

TEST_F(FileWindowTest, ViewsOfARegularFileAreItsBytesHoweverTheyMove) {
  struct Case {
    const char* what;
    uint64_t startAt;
    std::vector<std::pair<uint64_t, size_t>> views;  // from, count
  };
  constexpr size_t kLongest = FileWindow::kLongestView;
  const Case kCases[] = {
      {"in turn", 0, {{0, 10}, {10, kLongest}, {kLongest + 10, kLongest}, {300000, 50}}},
      {"ahead by a little and by much", 0, {{5, 3}, {9000, 20}, {700000, 100}, {700050, kLongest}}},
      {"from a piece's start, then in turn", 65536, {{65536, 1}, {65537, 40}, {65600, kLongest}, {200000, 7}}},
      {"from a piece's start, then far ahead", 1000, {{1003, 2}, {90000, 5}, {90004, 6000}, {1'100'000, kLongest}}},
      {"back to where a piece started", 1000, {{200000, 9}, {1000, 20}}},
      {"at the end", bytes_.size() - 5, {{bytes_.size() - 5, 10}, {bytes_.size(), 1}}},
  };
  for (const Case& one : kCases) {
    SCOPED_TRACE(one.what);
    FileWindow window;
    startWindow(window, file_, /*inTurn=*/false, one.startAt);
    for (const auto& [from, count] : one.views) {
      const std::string expected = from < bytes_.size() ? bytes_.substr(from, count) : "";
      EXPECT_EQ(std::string(windowBytes(window, from, count)), expected) << "from " << from;
      EXPECT_EQ(windowByte(window, from), from < bytes_.size() ? static_cast<unsigned char>(bytes_[from]) : -1);
    }
    EXPECT_EQ(fileSize(window), bytes_.size());
    EXPECT_EQ(window.failure, FileFailure::kNone);
  }
}

// Read in turn, the reader's blocks come through the window: they are the
// file's bytes, each once, and the views among them, behind the reader's
// place and ahead of it, are too. The window keeps only what may still be
// asked for, so it stays at its first size.
TEST_F(FileWindowTest, ReadInTurnTheReaderAndTheViewsSeeTheSameBytes) {
  FileWindow window;
  startWindow(window, file_, /*inTurn=*/true, 0);
  const size_t firstCapacity = window.capacity;
  std::string taken;
  unsigned char block[1000];
  for (uint64_t n = 0;; ++n) {
    size_t got = 0;
    ASSERT_EQ(takeWindowBlock(window, block, n % 3 == 0 ? 7 : sizeof block, got), FileFailure::kNone);
    if (got == 0) break;
    taken.append(reinterpret_cast<const char*>(block), got);
    // A record from a little behind the reader's place to a line ahead.
    const uint64_t behind = taken.size() > 300 ? taken.size() - 300 : 0;
    keepWindowFrom(window, behind);
    for (const auto& [from, count] : {std::pair<uint64_t, size_t>{behind, 300},
                                      std::pair<uint64_t, size_t>{taken.size(), 2000}}) {
      const std::string expected = from < bytes_.size() ? bytes_.substr(from, count) : "";
      ASSERT_EQ(std::string(windowBytes(window, from, count)), expected) << "from " << from;
    }
  }
  EXPECT_EQ(taken, bytes_);
  EXPECT_EQ(window.capacity, firstCapacity);
  EXPECT_EQ(fileSize(window), bytes_.size());
}

// A record longer than the window read in turn: the window grows to keep
// every byte of it that a view may still ask for.
TEST_F(FileWindowTest, ReadInTurnAViewFarBehindTheReaderIsKept) {
  FileWindow window;
  startWindow(window, file_, /*inTurn=*/true, 0);
  std::string taken;
  unsigned char block[65536];
  while (taken.size() < 600'000) {
    size_t got = 0;
    ASSERT_EQ(takeWindowBlock(window, block, sizeof block, got), FileFailure::kNone);
    taken.append(reinterpret_cast<const char*>(block), got);
  }
  EXPECT_EQ(std::string(windowBytes(window, 10, 100)), bytes_.substr(10, 100));
  EXPECT_GE(window.capacity, 600'000u);
  keepWindowFrom(window, 590'000);
  EXPECT_EQ(std::string(windowBytes(window, 599'990, 30)), bytes_.substr(599'990, 30));
}

}  // namespace
}  // namespace quilmar
