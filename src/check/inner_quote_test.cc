#include "check/inner_quote.h"

#include <gtest/gtest.h>

namespace quilmar {
namespace {

// The author's field runs to the quote before the comma that ends it, a
// doubled quote standing for one, whatever comes after it on the line.
TEST(InnerQuoteTest, TakesTheFieldAsItsAuthorWroteIt) {
  const struct {
    std::string_view line;
    std::string_view text;
    bool doubled, comma;
  } cases[] = {
      {"\"The \"\"Pit\"\" BBS\",Sam Ward,12\r\n", "The \"Pit\" BBS", true, false},
      {"\"The \"Pit\" BBS\",Sam Ward,12\r\n", "The \"Pit\" BBS", false, false},
      {"\"The \"Pit\" BBS\"  ,Sam Ward,12", "The \"Pit\" BBS", false, false},  // blanks before the comma
      {"\"Ward, \"Ann\"\",12\r\n", "Ward, \"Ann\"", false, true},
      {"\"a \"b\"\r\n", "a \"b", false, false},  // closed at the line's end
      {"\"open to the end", "open to the end", false, false},
  };
  for (const auto& c : cases) {
    const AuthorsField field = authorsQuotedField(c.line);
    EXPECT_EQ(field.text, c.text) << c.line;
    EXPECT_EQ(field.doubled, c.doubled) << c.line;
    EXPECT_EQ(field.comma, c.comma) << c.line;
  }
}

}  // namespace
}  // namespace quilmar
