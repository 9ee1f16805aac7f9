/*
 * Pins down when guessSeparator leaves the comma for a semicolon or a tab. Fixture files check the
 * answer together with the offset firstAt, short inline texts then vary one condition at a time,
 * and a last pair of texts checks how far the sample reaches. The quote handling is also tested
 * directly through separatorsOutsideQuotes, which returns byte offsets counted from 0.
 */
#include "check/separator_guess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace quilmar {
namespace {

// Binary mode keeps CR and CRLF as they stand on every platform, so line ends and offsets are the
// file's own.
std::string boardFile(const std::string& name) {
  std::ifstream in(std::string(QUILMAR_FIXTURES) + "/check/boards/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// firstAt is npos where the comma is kept. An 8 is the byte just after an eight-byte date such as
// 01-01-26, which fills bytes 0 to 7.
TEST(SeparatorGuessTest, TheBoardsFiles) {
  const struct {
    const char* file;
    char separator;
    size_t firstAt;
  } cases[] = {
      {"semicolons.trk", ';', 8},
      {"tabs.trk", '\t', 8},
      {"clean.trk", ',', std::string_view::npos},
      {"spreadsheet_all_quoted.trk", ',', std::string_view::npos},
      {"mac_cr.trk", ',', std::string_view::npos},
      {"minutes_decimal_comma.trk", ',', std::string_view::npos},
  };
  for (const auto& c : cases) {
    const SeparatorGuess guess = guessSeparator(boardFile(c.file), true);
    EXPECT_EQ(guess.separator, c.separator) << c.file;
    EXPECT_EQ(guess.firstAt, c.firstAt) << c.file;
  }
}

// Four semicolons a line are not enough by themselves: with one decimal comma beside them the
// semicolon wins, but the A;B;C;D;E lines also hold four commas and stay with the comma.
TEST(SeparatorGuessTest, TheSameCountOnEveryLineAndFewCommas) {
  const struct {
    std::string start;
    bool wholeFile;
    char separator;
  } cases[] = {
      // Decimal commas, as the same locale writes them, change nothing;
      // nor do a semicolon in quotes, doubled quotes, blank lines, CR only.
      {"01-01-26;08:00;CHESS;Kate Moss;38,5\r\n01-01-26;08:30;TRIVIA;Rita Bell;12,25\r\n", true, ';'},
      {"01-01-26;08:00;\"A;B\";Kate;1\r\n01-01-26;08:00;\"The \"\"Pit;\"\" BBS\";Kate;1\r\n", true, ';'},
      {"\r\n01-01-26;08:00;CHESS;Kate;1\r\n\r\n01-01-26;08:00;MAIL;Kate;2\r\n", true, ';'},
      {"01-01-26;08:00;CHESS;Kate;1\r01-01-26;08:00;MAIL;Kate;2\r", true, ';'},
      {"01-01-26\t08:00\tLegend, The\tKate Moss\t26\n", true, '\t'},
      // A line with another count, or too few for five fields.
      {"01-01-26;08:00;CHESS;Kate;1\r\n01-01-26;08:00;MAIL;Kate;2;x\r\n", true, ','},
      {"01-01-26;08:00;CHESS;1\r\n01-01-26;08:00;MAIL;2\r\n", true, ','},
      // Lines of five comma fields whose names hold semicolons.
      {"01-01-26,08:00,A;B;C;D;E,Kate,1\r\n01-01-26,08:00,F;G;H;I;J,Kate,1\r\n", true, ','},
      {"01-01-26,08:00,CHESS;,Kate,1\r\n", true, ','},
      // A last line without its line end counts only in a whole file.
      {"01-01-26;08:00;CHESS;Kate;1", true, ';'},
      {"01-01-26;08:00;CHESS;Kate;1", false, ','},
      {"", true, ','},
  };
  for (const auto& c : cases) EXPECT_EQ(guessSeparator(c.start, c.wholeFile).separator, c.separator) << c.start;
}

// The comma line changes the answer only from inside the sample: placed after
// kSeparatorSampleLines semicolon lines it is not reached, placed first it is.
TEST(SeparatorGuessTest, OnlyTheFirstLinesAreLookedAt) {
  std::string start;
  for (int i = 0; i < kSeparatorSampleLines; ++i) start += "01-01-26;08:00;CHESS;Kate;1\r\n";
  EXPECT_EQ(guessSeparator(start + "01-01-26,08:00,CHESS,Kate,1\r\n", true).separator, ';');
  EXPECT_EQ(guessSeparator("01-01-26,08:00,CHESS,Kate,1\r\n" + start, true).separator, ',');
}

// A quote opens a quoted field at the field's start, even after blanks, but not after other text:
// in a"b,c",d the commas at 3 and 6 both count. An unclosed quote hides the rest.
TEST(SeparatorGuessTest, SeparatorsOutsideQuotes) {
  EXPECT_EQ(separatorsOutsideQuotes("a,\"b,c\",d", ','), (std::vector<size_t>{1, 7}));
  EXPECT_EQ(separatorsOutsideQuotes("a, \"b,\"\"c,\",d", ','), (std::vector<size_t>{1, 11}));
  EXPECT_EQ(separatorsOutsideQuotes("a\"b,c\",d", ','), (std::vector<size_t>{3, 6}));
  EXPECT_EQ(separatorsOutsideQuotes("\"open,", ','), (std::vector<size_t>{}));
}

}  // namespace
}  // namespace quilmar
