#include "textio/file_name.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/test_support.h"
#include "textio/run_time_error.h"

namespace quilmar {
namespace {

using test_support::errorOf;

uint16_t checked(const std::string& name) {
  return errorOf([&] { checkFileName(name); });
}

// Every byte before a colon at the second place: only an ASCII letter, in
// either case, is a drive letter (the bytes next to the letters, @ [ ` {,
// and those that differ from a letter in one bit above 0x20 are not).
TEST(CheckFileName, TakesAColonOnlyAfterALeadingDriveLetter) {
  for (int byte = 1; byte < 256; ++byte) {
    const std::string name = std::string(1, static_cast<char>(byte)) + ":doors.trk";
    const bool letter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
    EXPECT_EQ(checked(name), letter ? 0 : kBadFileName) << "byte " << byte;
  }
  for (const char* name : {"C:", "c:\\bbs\\doors.trk", "C:/bbs/doors.trk"})
    EXPECT_EQ(checked(name), 0) << name;
  for (const char* name : {":doors.trk", "ab:c", "C::x", "C:x:y", "/C:x"})
    EXPECT_EQ(checked(name), kBadFileName) << name;
}

TEST(CheckFileName, RefusesEveryWildcardAndReservedByteAnywhere) {
  for (char reserved : std::string("*?\"+,;<=>[]|")) {
    for (const std::string& name : {std::string(1, reserved) + "doors.trk",
                                    "doo" + std::string(1, reserved) + "rs.trk",
                                    "doors.trk" + std::string(1, reserved)})
      EXPECT_EQ(checked(name), kBadFileName) << name;
  }
  for (const char* name : {"doors.trk", "DOORS.TRK", "../logs/doors-2012_1.trk", ""})
    EXPECT_EQ(checked(name), 0) << name;
}

// The first byte a file name may not hold, which quilmar-check names.
TEST(CheckFileName, TellsTheFirstByteNoFileNameHolds) {
  constexpr size_t kNone = std::string::npos;
  const struct {
    const char* name;
    size_t bad;
  } kCases[] = {
      {"doors.trk", kNone}, {"C:doors.trk", kNone}, {"a+b.trk", 1},  {"doors.trk;1", 9},
      {"*.trk", 0},         {"what?.trk", 4},       {"1:doors", 1},  {"ab:c", 2},
      {"C::", 2},           {"a b,c", 3},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(badFileNameByte(c.name), c.bad) << c.name;
    EXPECT_EQ(checked(c.name), c.bad == kNone ? 0 : kBadFileName) << c.name;
  }
}

}  // namespace
}  // namespace quilmar
