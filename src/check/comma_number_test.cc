/*
 * Holds commaNumber to a table of texts, with the reading and both numbers each must give, and to
 * a list of texts it must refuse. Several entries lie close to where a rule changes, such as 1,234
 * beside 1,250.
 */
#include "check/comma_number.h"

#include <gtest/gtest.h>

namespace quilmar {
namespace {

TEST(CommaNumberTest, ThousandsOrADecimalCommaByTheDigits) {
  const struct {
    std::string_view text;
    CommaReading reading;
    std::string_view asThousands, asDecimal;
  } cases[] = {
      {"1,234", CommaReading::kThousands, "1234", ""},
      {"38,5", CommaReading::kDecimalComma, "", "38.5"},
      {"1,250", CommaReading::kEither, "1250", "1.25"},
      {"12,500", CommaReading::kEither, "12500", "12.5"},
      {"1,000", CommaReading::kEither, "1000", "1"},
      {"-1,392", CommaReading::kThousands, "-1392", ""},
      {"+2,5", CommaReading::kDecimalComma, "", "2.5"},
      {"1,234,567", CommaReading::kThousands, "1234567", ""},
      {"1,234.5", CommaReading::kThousands, "1234.5", ""},
      // Two or four digits after the comma, or a first group of four or
      // of 0, are no thousands.
      {"12,25", CommaReading::kDecimalComma, "", "12.25"},
      {"1,2345", CommaReading::kDecimalComma, "", "1.2345"},
      {"1234,567", CommaReading::kDecimalComma, "", "1234.567"},
      {"0,250", CommaReading::kDecimalComma, "", "0.25"},
      {"0,5", CommaReading::kDecimalComma, "", "0.5"},
  };
  for (const auto& c : cases) {
    const std::optional<CommaNumber> number = commaNumber(c.text);
    // Ends the test at a text that gives nothing, since the lines below look into the optional.
    ASSERT_TRUE(number.has_value()) << c.text;
    EXPECT_EQ(number->reading, c.reading) << c.text;
    // An empty text in the table counts too: a reading the digits rule out must leave its number
    // empty.
    EXPECT_EQ(number->asThousands, c.asThousands) << c.text;
    EXPECT_EQ(number->asDecimal, c.asDecimal) << c.text;
  }
}

TEST(CommaNumberTest, NoNumberOfEitherKind) {
  // 1,23,456 fails on its middle group, 12,5.5 because a point goes only with thousands, and "5,"
  // on the empty group after its comma.
  for (const std::string_view text :
       {"", "26", "38.5", ",5", "5,", "1,,2", "1,2,3", "1,23,456", "1,234.5.6", "12,5.5", "a,5",
        "1 ,234", "\"1,234\"", "-", "1,234.x"})
    EXPECT_FALSE(commaNumber(text).has_value()) << text;
}

}  // namespace
}  // namespace quilmar
