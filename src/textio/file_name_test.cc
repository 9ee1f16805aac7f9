#include "textio/file_name.h"

#include <gtest/gtest.h>

#include <string_view>

#include "textio/run_time_error.h"

namespace quilmar {
namespace {

constexpr size_t kNone = std::string_view::npos;

// The first byte a file name may not hold, which checkFileName raises 64
// for; a colon only after a drive letter.
TEST(FileNameTest, TheFirstByteNoFileNameHolds) {
  const struct {
    std::string_view name;
    size_t bad;
  } kCases[] = {
      {"doors.trk", kNone},     {"board logs/doors.trk", kNone}, {"C:doors.trk", kNone},
      {"z:\\bbs\\doors.trk", kNone}, {"a+b.trk", 1},               {"doors.trk;1", 9},
      {"*.trk", 0},             {"what?.trk", 4},                {"a\"b", 1},
      {"a,b", 1},               {"<a>", 0},                      {"a=b", 1},
      {"[a]", 0},               {"a|b", 1},                      {"1:doors.trk", 1},
      {"@:doors.trk", 1},       {"ab:c", 2},                     {"C::", 2},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(badFileNameByte(c.name), c.bad) << c.name;
    bool raised = false;
    try {
      checkFileName(c.name);
    } catch (const RunTimeError& error) {
      raised = error.number == kBadFileName;
    }
    EXPECT_EQ(raised, c.bad != kNone) << c.name;
  }
}

}  // namespace
}  // namespace quilmar
