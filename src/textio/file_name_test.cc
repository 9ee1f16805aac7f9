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

}  // namespace
}  // namespace quilmar
