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

TEST(CompanionTextTest, ACutNeverSplitsACharacter) {
  EXPECT_EQ(quotedText("abcdef", 4), "\"abcd...\"");
  EXPECT_EQ(quotedText("abcd", 4), "\"abcd\"");
  EXPECT_EQ(quotedText("ab\xc3\xa9", 3), "\"ab...\"");
  EXPECT_EQ(quotedText("ab\xc3\xa9", 4), "\"ab\xc3\xa9\"");
}

}  // namespace
}  // namespace quilmar
