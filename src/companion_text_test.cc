#include "companion_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quilmar {
namespace {

using namespace std::string_literals;

TEST(CompanionTextTest, EveryControlAndBrokenCharacterIsSpelledOut) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"CHESS", "\"CHESS\""},
      {"", "\"\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\r\n\t", "\"\\r\\n\\t\""},
      {"\x1b]52;c;cm0gLXJmIH4K\x07", "\"\\x1B]52;c;cm0gLXJmIH4K\\x07\""},
      {"\x1b[2J\x00\x7f"s, "\"\\x1B[2J\\x00\\x7F\""},
      // C1 controls written as UTF-8: CSI (U+009B), OSC (U+009D), NEL.
      {"\xc2\x9b" "2J\xc2\x9d" "0;x\xc2\x85", "\"\\xC2\\x9B2J\\xC2\\x9D0;x\\xC2\\x85\""},
      // The same controls as single bytes are no UTF-8 at all.
      {"\x9b\x9d\x85", "\"\\x9B\\x9D\\x85\""},
      // Characters pass whole: U+00A0, é, €, an emoji.
      {"\xc2\xa0\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xc2\xa0\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
      // Overlong, surrogate, past U+10FFFF, cut short, a lone continuation.
      {"\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80", "\"\\xC0\\xAF\\xED\\xA0\\x80\\xF4\\x90\\x80\\x80\""},
      {"Caf\xc3", "\"Caf\\xC3\""},
      {"\xa9x", "\"\\xA9x\""},
  };
  for (const auto& c : cases) EXPECT_EQ(quotedText(c.text, kWholeText), c.shown) << c.shown;
}

TEST(CompanionTextTest, WithoutQuotesAQuoteStandsAsItIs) {
  EXPECT_EQ(escapedText("board \"logs\"\x1b", false), "board \"logs\"\\x1B");
}

// A path's backslashes stand as typed where they separate its parts
// (Windows), and are doubled as in any text where they are bytes of a name
// (POSIX); everything else is escaped the same either way.
TEST(CompanionTextTest, APathShowsItsSeparatorsAsTyped) {
  const struct {
    std::string path;
    bool quote;
    std::string separated;  // where a backslash separates the parts
    std::string inName;     // where it is a byte of a name
  } cases[] = {
      {"C:\\BBS\\DOORS.TRK", false, "C:\\BBS\\DOORS.TRK", "C:\\\\BBS\\\\DOORS.TRK"},
      {"..\\My Board\\DOORS.TRK", true, "\"..\\My Board\\DOORS.TRK\"",
       "\"..\\\\My Board\\\\DOORS.TRK\""},
      {"C:/BBS/doors.trk", false, "C:/BBS/doors.trk", "C:/BBS/doors.trk"},
      {"\\\\server\\logs\\", false, "\\\\server\\logs\\", "\\\\\\\\server\\\\logs\\\\"},
      // Controls, broken characters and quotes are escaped all the same.
      {"C:\\a\x1b]2;x\x07\r\n\xc3.trk", false, "C:\\a\\x1B]2;x\\x07\\r\\n\\xC3.trk",
       "C:\\\\a\\x1B]2;x\\x07\\r\\n\\xC3.trk"},
      {"a\"b\\c", true, "\"a\\\"b\\c\"", "\"a\\\"b\\\\c\""},
      // Never cut, however long.
      {std::string(60, 'x') + "\\y", true, "\"" + std::string(60, 'x') + "\\y\"",
       "\"" + std::string(60, 'x') + "\\\\y\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escapedPath(c.path, c.quote, true), c.separated) << c.separated;
    EXPECT_EQ(escapedPath(c.path, c.quote, false), c.inName) << c.inName;
    EXPECT_EQ(escapedPath(c.path, c.quote, false), escapedText(c.path, c.quote)) << c.inName;
  }
  // By default as the platform's paths separate their parts.
  EXPECT_EQ(escapedPath("a\\b"), backslashSeparatesPaths() ? "a\\b" : "a\\\\b");
}

TEST(CompanionTextTest, ACutNeverSplitsACharacter) {
  EXPECT_EQ(quotedText("abcdef", 4), "\"abcd...\"");
  EXPECT_EQ(quotedText("abcd", 4), "\"abcd\"");
  EXPECT_EQ(quotedText("ab\xc3\xa9", 3), "\"ab...\"");
  EXPECT_EQ(quotedText("ab\xc3\xa9", 4), "\"ab\xc3\xa9\"");
}

}  // namespace
}  // namespace quilmar
