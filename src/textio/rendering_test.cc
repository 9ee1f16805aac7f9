/*
 * Checks byte for byte how blank runs, whole numbers, strings and reals become text, and which
 * run-time error a bad count, template or value raises. Tables of cases call the rendering
 * functions and compare the results with expected texts, where blanks() turns the visible "_" back
 * into a blank. The digit-form tests look one step earlier, at the digits and exponent that
 * numeric templates are rendered from, which helps tell a conversion error from a layout error. A
 * final sweep reads vectors from a fixture file and checks the digit form and two templates for
 * each.
 */
#include "textio/rendering.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "textio/run_time_error.h"
#include "testing/test_support.h"

namespace quilmar {
namespace {

// Expected texts below write each blank as "_", so that leading and
// trailing blanks stay visible; no rendering ever produces a "_".
std::string blanks(std::string text) {
  for (char& c : text)
    if (c == '_') c = ' ';
  return text;
}

using test_support::errorOf;

// Two backslashes with 11 blanks between them, so a string field of 13 bytes.
constexpr std::string_view kNameField = "\\           \\";
// Eight positions, because the comma counts as one besides asking for separators. The integer
// text, minus sign and separators included, fits up to 8 characters, is marked with "%" from 9 to
// 12, and turns exponential from 13.
constexpr std::string_view kWholeField = "#######,";
// Three positions and two decimals. The width test measures the part before the point: up to 3
// characters fit, 4 to 7 take the "%", and 8 or more turn exponential.
constexpr std::string_view kFixedField = "###.##";

TEST(SpacesTest, GivesThatManyBlanksAndRefusesANegativeCount) {
  EXPECT_EQ(spaces(0), "");
  EXPECT_EQ(spaces(10), std::string(10, ' '));
  EXPECT_EQ(spaces(30), std::string(30, ' '));
  // The count is checked before the string is built; converted to an unsigned length, -1 would ask
  // for an enormous string.
  EXPECT_EQ(errorOf([] { spaces(-1); }), kIllegalFunctionCall);
  EXPECT_EQ(errorOf([] { spaces(INT16_MIN); }), kIllegalFunctionCall);
}

// INT32_MIN is the edge here: its magnitude 2147483648 does not fit in int32_t, so the digits must
// come from a wider type.
TEST(FormatNumberTest, SignOrBlankThenDigitsThenOneBlank) {
  const struct {
    int32_t value;
    const char* text;
  } cases[] = {
      {0, "_0_"},
      {6, "_6_"},
      {80, "_80_"},
      {-45, "-45_"},
      {1000000, "_1000000_"},
      {2147483647, "_2147483647_"},
      {INT32_MIN, "-2147483648_"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatNumber(c.value), blanks(c.text)) << c.value;
}

TEST(StringFieldTest, PadsOrCutsToThirteenBytes) {
  const struct {
    std::string_view value;
    const char* text;
  } cases[] = {
      {"", "_____________"},
      {"A", "A____________"},
      {"TRIVIA", "TRIVIA_______"},
      {"ABCDEFGHIJKLM", "ABCDEFGHIJKLM"},
      {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLM"},
      {"  a,\"b\t", "  a,\"b\t______"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatUsing(kNameField, c.value), blanks(c.text)) << c.value;
}

TEST(StringFieldTest, CopiesEveryByteUnexamined) {
  // The explicit length 6 keeps the leading NUL byte, at which a plain C string would end. The 7
  // blanks fill the field up to 13.
  const std::string bytes("\x00\xff\r\n\\#", 6);
  EXPECT_EQ(formatUsing(kNameField, bytes), bytes + std::string(7, ' '));
}

TEST(StringFieldTest, WidthIsTheBlanksBetweenTheBackslashesPlusTwo) {
  EXPECT_EQ(formatUsing("\\\\", "ABC"), "AB");
  EXPECT_EQ(formatUsing("\\ \\", ""), "   ");
  EXPECT_EQ(formatUsing("\\   \\", "ABCDEFG"), "ABCDE");
}

// The cases step across both width limits. 999,999,999 has 11 characters and only gains a "%",
// while 1,000,000,000 has 13 and turns exponential: 8 - 1 = 7 mantissa digits of a 10-digit number
// leave the exponent 10 - 7 = 3. A minus sign uses up a character, so -100,000,000 fills the limit
// of 12 exactly.
TEST(WholeNumberFieldTest, WholeNumbers) {
  const struct {
    int32_t value;
    const char* text;
  } cases[] = {
      {0, "_______0"},
      {5, "_______5"},
      {999, "_____999"},
      {1000, "___1,000"},
      {12345, "__12,345"},
      {999999, "_999,999"},
      {1000000, "%1,000,000"},
      {10000000, "%10,000,000"},
      {999999999, "%999,999,999"},
      {1000000000, "%_1000000E+03"},
      {1234567890, "%_1234568E+03"},
      {1999999999, "%_2000000E+03"},
      {2147483647, "%_2147484E+03"},
      {-1, "______-1"},
      {-1234, "__-1,234"},
      {-999999, "-999,999"},
      {-1000000, "%-1,000,000"},
      {-100000000, "%-100,000,000"},
      {-999999999, "%-999,999,999"},
      {-1000000000, "%-1000000E+03"},
      {INT32_MIN, "%-2147484E+03"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatUsing(kWholeField, c.value), blanks(c.text)) << c.value;
}

TEST(WholeNumberFieldTest, RealsRoundHalfAwayFromZero) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {2.5f, "_______3"},   {-2.5f, "______-3"},  {2.4999998f, "_______2"},
      {0.4f, "_______0"},   {-0.4f, "______-0"},  {-0.0f, "_______0"},
      {999999.5f, "%1,000,000"},
      {1e9f, "%_1000000E+03"},
      {3.4028235e38f, "%_3402823E+32"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatUsing(kWholeField, c.value), blanks(c.text)) << c.value;
}

// In exponential form this template leaves 3 - 1 = 2 digits before the point and 2 after. 12345678
// is therefore cut to four digits, 1234 with a 5 dropped, giving 12.35 and the exponent 8 - 2 = 6.
// The sign counts towards the width, so -999999 still fits the widened field and -1000000 does
// not.
TEST(FixedPointFieldTest, Reals) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "__0.00"},
      {0.004f, "__0.00"},
      {0.005f, "__0.00"},  // stored just below 0.005
      {0.125f, "__0.13"},
      {0.5f, "__0.50"},
      {3.125f, "__3.13"},
      {12.345f, "_12.35"},  // stored just above 12.345
      {12.5f, "_12.50"},
      {100.0f / 3.0f, "_33.33"},
      {200.0f / 3.0f, "_66.67"},
      {99.99f, "_99.99"},
      {99.995f, "100.00"},  // stored just above 99.995
      {100.0f, "100.00"},
      {999.995f, "999.99"},  // stored just below 999.995
      {1000.0f, "%1000.00"},
      {9999999.0f, "%9999999.00"},
      {12345678.0f, "%_12.35E+06"},
      {3.4e38f, "%_34.00E+37"},
      {-0.004f, "_-0.00"},
      {-0.5f, "_-0.50"},
      {-5.5f, "_-5.50"},
      {-50.0f, "-50.00"},
      {-99.99f, "-99.99"},
      {-100.0f, "%-100.00"},
      {-999999.0f, "%-999999.00"},
      {-1000000.0f, "%-10.00E+05"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatUsing(kFixedField, c.value), blanks(c.text)) << c.value;
}

TEST(FixedPointFieldTest, SignOfZeroAndOfWhatRoundsToZero) {
  EXPECT_EQ(formatUsing(kFixedField, -0.0f), blanks("__0.00"));
  EXPECT_EQ(formatUsing(kFixedField, -0.125f), blanks("_-0.13"));
  EXPECT_EQ(formatUsing(kFixedField, -0.0049f), blanks("_-0.00"));
  // The smallest subnormal has its first digit far below the second decimal, so the number of
  // digits to keep is negative and nothing can round up; the sign still survives.
  EXPECT_EQ(formatUsing(kFixedField, -std::numeric_limits<float>::denorm_min()),
            blanks("_-0.00"));
  EXPECT_EQ(formatUsing(kFixedField, std::numeric_limits<float>::denorm_min()),
            blanks("__0.00"));
}

TEST(FixedPointFieldTest, WholeNumbers) {
  EXPECT_EQ(formatUsing(kFixedField, int32_t{0}), blanks("__0.00"));
  EXPECT_EQ(formatUsing(kFixedField, int32_t{-7}), blanks("_-7.00"));
  EXPECT_EQ(formatUsing(kFixedField, int32_t{1234567}), "%1234567.00");
  EXPECT_EQ(formatUsing(kFixedField, int32_t{12345678}), blanks("%_12.35E+06"));
  // The exponential form puts the minus sign where a positive number has a blank after the "%".
  EXPECT_EQ(formatUsing(kFixedField, INT32_MIN), "%-21.47E+08");
}

// The positions, decimals and separators come from the template's text, so
// a template the report does not use still renders by the same rules.
TEST(NumericFieldTest, GeometryFollowsTheTemplate) {
  EXPECT_EQ(formatUsing("##.###", 3.14159f), blanks("_3.142"));
  EXPECT_EQ(formatUsing("##,###.#", 1234.56f), blanks("_1,234.6"));
  EXPECT_EQ(formatUsing("#,###", int32_t{1234567}), "%1,234,567");
  // Five positions widen to 9 characters, and 12,345,678 needs 10. Four mantissa digits remain,
  // 1234 rounded up by the dropped 5, and the exponent is 8 - 4 = 4.
  EXPECT_EQ(formatUsing("#,###", int32_t{12345678}), "% 1235E+04");
  EXPECT_EQ(formatUsing("##", int32_t{-5}), "-5");
  EXPECT_EQ(formatUsing("#", int32_t{7}), "7");
  EXPECT_EQ(formatUsing("#", int32_t{12345}), "%12345");
}

TEST(FormatUsingTest, ValueOfTheWrongKindIsATypeMismatch) {
  EXPECT_EQ(errorOf([] { formatUsing(kNameField, int32_t{5}); }),
            kTypeMismatch);
  EXPECT_EQ(errorOf([] { formatUsing(kNameField, 5.0f); }), kTypeMismatch);
  EXPECT_EQ(errorOf([] { formatUsing(kWholeField, "5"); }), kTypeMismatch);
  // An empty text is still a string: the template's kind decides the error, not the value's
  // content.
  EXPECT_EQ(errorOf([] { formatUsing(kFixedField, ""); }), kTypeMismatch);
}

TEST(FormatUsingTest, TemplateThatIsNoFieldIsAnIllegalFunctionCall) {
  // Each entry breaks another rule of the template syntax, such as a lone backslash, no "#" before
  // the point, a comma or second point after it, or a blank between positions. The error is the
  // same for a number and a string, because a text that is no field suits neither.
  for (std::string_view bad :
       {"", "\\", "\\ x\\", "\\  ", "abc", ".##", "##.#,", "##.#.#", "# #"}) {
    EXPECT_EQ(errorOf([&] { formatUsing(bad, int32_t{1}); }),
              kIllegalFunctionCall)
        << bad;
    EXPECT_EQ(errorOf([&] { formatUsing(bad, "x"); }),
              kIllegalFunctionCall)
        << bad;
  }
}

// Trailing zeros stay in the digits of a whole number: 1000 is "1000" with exponent 0, whereas the
// real 1000.0 below becomes "1" with exponent 3.
TEST(DigitFormTest, WholeNumbersAreExactWithExponentZero) {
  const struct {
    int32_t value;
    bool negative;
    const char* digits;
  } cases[] = {
      {0, false, "0"},
      {1000, false, "1000"},
      {-45, true, "45"},
      {INT32_MIN, true, "2147483648"},
  };
  for (const auto& c : cases) {
    const DigitForm form = digitFormOf(c.value);
    EXPECT_EQ(form.negative, c.negative) << c.value;
    EXPECT_EQ(form.digits, c.digits) << c.value;
    EXPECT_EQ(form.exponent, 0) << c.value;
  }
}

// The digits are those of the stored single-precision value, not of the
// decimal text that produced it.
TEST(DigitFormTest, RealsUseTheStoredValueToSixteenDigits) {
  // The exponent belongs to the last digit kept, not the first. 12.345 has 2 digits before the
  // point and 14 of its 16 after it, hence -14; the largest float has 39 digits, of which 23 are
  // dropped, hence 23.
  const struct {
    float value;
    bool negative;
    const char* digits;
    int exponent;
  } cases[] = {
      // 12.34500026702880859375
      {12.345f, false, "1234500026702881", -14},
      // 0.004999999888241291046142578125
      {0.005f, false, "4999999888241291", -18},
      // 99.99500274658203125
      {99.995f, false, "9999500274658203", -14},
      // 999.9949951171875, exactly sixteen digits
      {999.995f, false, "9999949951171875", -13},
      {-0.125f, true, "125", -3},
      {1000.0f, false, "1", 3},
      {0.0f, false, "0", 0},
      {-0.0f, false, "0", 0},
      // 2^-149 = 1.40129846432481707092...e-45
      {std::numeric_limits<float>::denorm_min(), false, "1401298464324817",
       -60},
      // (2 - 2^-23) * 2^127 = 340282346638528859811704183484516925440
      {std::numeric_limits<float>::max(), false, "3402823466385289", 23},
      // 16777216 = 2^24, below sixteen digits: all of them
      {16777216.0f, false, "16777216", 0},
  };
  for (const auto& c : cases) {
    const DigitForm form = digitFormOf(c.value);
    EXPECT_EQ(form.negative, c.negative) << c.value;
    EXPECT_EQ(form.digits, c.digits) << c.value;
    EXPECT_EQ(form.exponent, c.exponent) << c.value;
  }
}

TEST(DigitFormTest, NonFiniteRealIsAnOverflow) {
  EXPECT_EQ(errorOf([] {
              digitFormOf(std::numeric_limits<float>::infinity());
            }),
            kOverflow);
  EXPECT_EQ(errorOf([] {
              // The number is converted before the template is applied, so the overflow also comes
              // out through formatUsing.
              formatUsing(kFixedField, std::numeric_limits<float>::quiet_NaN());
            }),
            kOverflow);
}

// Writes a form as the vectors do, so that whole strings can be compared: -0.125 becomes
// "-125e-3".
std::string describe(const DigitForm& form) {
  return (form.negative ? "-" : "+") + form.digits + "e" +
         std::to_string(form.exponent);
}

// tests/gen_rendering_vectors.py computes these with exact decimal
// arithmetic: random bit patterns over the whole finite range, values around
// the .xx5 halfway points, the field-widening edges and tiny values.
TEST(RenderingSweepTest, MatchesAnIndependentExactComputation) {
  std::ifstream in(QUILMAR_FIXTURES "/rendering_vectors.txt");
  ASSERT_TRUE(in) << "missing rendering_vectors.txt";
  int vectors = 0, failures = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string kind, value, form, fixed, whole;
    fields >> kind >> value;
    // Extraction stops at the separator after the value; this takes that one character so it does
    // not become part of the form. getline then keeps leading blanks, which matter in the rendered
    // fields.
    fields.get();
    std::getline(fields, form, '|');
    std::getline(fields, fixed, '|');
    std::getline(fields, whole, '|');
    // A line that ends before its last field leaves the stream failed, so it stops the test
    // instead of being compared with empty texts.
    ASSERT_TRUE(fields) << "malformed vector: " << line;

    std::string actualForm, actualFixed, actualWhole;
    if (kind == "f") {
      // Reals are given as hexadecimal bit patterns, which reproduce the float exactly without any
      // decimal parsing.
      const float real = std::bit_cast<float>(
          static_cast<uint32_t>(std::stoul(value, nullptr, 16)));
      actualForm = describe(digitFormOf(real));
      actualFixed = formatUsing(kFixedField, real);
      actualWhole = formatUsing(kWholeField, real);
    } else {
      ASSERT_EQ(kind, "i") << line;
      const int32_t number = static_cast<int32_t>(std::stol(value));
      actualForm = describe(digitFormOf(number));
      actualFixed = formatUsing(kFixedField, number);
      actualWhole = formatUsing(kWholeField, number);
    }
    ++vectors;
    if (actualForm != form || actualFixed != fixed || actualWhole != whole) {
      // Only the first 20 mismatches are printed, but counting goes on so that the total below is
      // complete.
      if (++failures <= 20)
        ADD_FAILURE() << line << "\n  got " << actualForm << "|" << actualFixed
                      << "|" << actualWhole << "|";
    }
  }
  EXPECT_EQ(failures, 0);
  // Without a minimum count, an empty or truncated vector file would pass with no failures.
  EXPECT_GT(vectors, 20000);
}

}  // namespace
}  // namespace quilmar
