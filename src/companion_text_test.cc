#include "companion_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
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

// A character in UTF-8.
std::string utf8(char32_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  const size_t length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  std::string bytes(length, '\0');
  for (size_t i = length - 1; i > 0; --i, c >>= 6) bytes[i] = static_cast<char>(0x80 | (c & 0x3F));
  bytes[0] = static_cast<char>(((0xF00 >> length) & 0xFF) | c);
  return bytes;
}

// The characters that draw nothing, or reorder or break the line they
// stand in, at both edges of each range written \xHH, beside the
// characters next to them, which pass as they are.
TEST(CompanionTextTest, InvisibleAndDirectionCharactersAreSpelledOut) {
  const struct {
    char32_t character;
    bool escaped;
  } cases[] = {
      {0x007E, false}, {0x0080, true},  {0x009F, true},  {0x00A0, false},   // C1 controls
      {0x00AC, false}, {0x00AD, true},  {0x00AE, false},                    // soft hyphen
      {0x061B, false}, {0x061C, true},  {0x061D, false},                    // Arabic letter mark
      {0x180D, false}, {0x180E, true},  {0x180F, false},                    // Mongolian vowel separator
      {0x200A, false}, {0x200B, true},  {0x200F, true},  {0x2010, false},   // zero width, LRM, RLM
      {0x2027, false}, {0x2028, true},  {0x2029, true},                     // line, paragraph separator
      {0x202A, true},  {0x202E, true},  {0x202F, false},                    // embeddings, overrides
      {0x205F, false}, {0x2060, true},  {0x2064, true},  {0x2065, true},    // word joiner, invisible operators
      {0x2066, true},  {0x2069, true},  {0x206F, true},  {0x2070, false},   // isolates, old format controls
      {0xFEFE, false}, {0xFEFF, true},  {0xFF00, false},                    // zero-width no-break space
      {0xFFEF, false}, {0xFFF0, true},  {0xFFFB, true},  {0xFFFC, false},   // annotation marks
      {0x1BC9F, false}, {0x1BCA0, true}, {0x1BCA3, true}, {0x1BCA4, false}, // shorthand format controls
      {0x1D172, false}, {0x1D173, true}, {0x1D17A, true}, {0x1D17B, false}, // musical format controls
      {0xDFFFF, false}, {0xE0000, true}, {0xE007F, true}, {0xE0080, false}, // tags
  };
  for (const auto& c : cases) {
    const std::string bytes = utf8(c.character);
    std::string hex;
    for (const char byte : bytes) {
      char spelled[5];
      std::snprintf(spelled, sizeof spelled, "\\x%02X", static_cast<unsigned char>(byte));
      hex += spelled;
    }
    EXPECT_EQ(quotedText("a" + bytes + "b", kWholeText), "\"a" + (c.escaped ? hex : bytes) + "b\"")
        << std::hex << static_cast<uint32_t>(c.character);
    EXPECT_EQ(escapedText(bytes, false), c.escaped ? hex : bytes) << std::hex << static_cast<uint32_t>(c.character);
  }
  // A door name that would turn the rest of its line around, and one whose
  // isolate would hide where it ends, told byte by byte.
  EXPECT_EQ(quotedText("CHESS\xE2\x80\xAE" "26 ,etad"), "\"CHESS\\xE2\\x80\\xAE26 ,etad\"");
  EXPECT_EQ(quotedText("\xEF\xBB\xBF" "12-01-26\xE2\x81\xA6"), "\"\\xEF\\xBB\\xBF12-01-26\\xE2\\x81\\xA6\"");
}

TEST(CompanionTextTest, ACutNeverSplitsACharacter) {
  EXPECT_EQ(quotedText("abcdef", 4), "\"abcd...\"");
  EXPECT_EQ(quotedText("abcd", 4), "\"abcd\"");
  EXPECT_EQ(quotedText("ab\xc3\xa9", 3), "\"ab...\"");
  EXPECT_EQ(quotedText("ab\xc3\xa9", 4), "\"ab\xc3\xa9\"");
  // The limit counts the text's bytes, not their escapes.
  EXPECT_EQ(quotedText("ab\xe2\x80\xae", 4), "\"ab...\"");
  EXPECT_EQ(quotedText("ab\xe2\x80\xae", 5), "\"ab\\xE2\\x80\\xAE\"");
  EXPECT_EQ(quotedText("a\x1b\x1b", 2), "\"a\\x1B...\"");
}

// A message quotes 40 bytes of a text at most: 40 pass whole, 41 are cut
// to 40 and "...", and a character across the 40th byte is left out whole.
TEST(CompanionTextTest, AQuotedTextShowsFortyBytes) {
  const std::string forty(40, 'x');
  EXPECT_EQ(quotedText(forty), "\"" + forty + "\"");
  EXPECT_EQ(quotedText(forty + "y"), "\"" + forty + "...\"");
  EXPECT_EQ(quotedText(std::string(39, 'x') + "\xc3\xa9"), "\"" + std::string(39, 'x') + "...\"");
  EXPECT_EQ(quotedText(std::string(38, 'x') + "\xc3\xa9"), "\"" + std::string(38, 'x') + "\xc3\xa9\"");
}

}  // namespace
}  // namespace quilmar
