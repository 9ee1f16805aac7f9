#include "textio/number_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "textio/run_time_error.h"
#include "testing/test_support.h"

namespace quilmar {
namespace {

using test_support::errorOf;

// What a text gives as a whole number: the number, or "E" and the error.
std::string asLong(std::string_view text) {
  std::string result;
  const uint16_t error = errorOf([&] { result = std::to_string(numberToLong(scanNumber(text))); });
  return error != 0 ? "E" + std::to_string(error) : result;
}

// What a text gives in single precision: its bits in hex, or "E" and the
// error.
std::string asSingleBits(std::string_view text) {
  std::string result;
  const uint16_t error = errorOf([&] {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", std::bit_cast<uint32_t>(numberToSingle(scanNumber(text))));
    result = hex;
  });
  return error != 0 ? "E" + std::to_string(error) : result;
}

std::string singleBits(float value) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08X", std::bit_cast<uint32_t>(value));
  return hex;
}

// Vectors from tests/gen_number_vectors.py, computed there with exact
// rationals: the double after the 64-bit step, the whole number and the
// single, across the exponents that can reach either type, with the cases
// where rounding twice differs from rounding once, ties, subnormal singles,
// the overflow edge of single precision and the 32-bit edges.
TEST(NumberScanTest, MatchesIndependentlyComputedVectors) {
  std::ifstream in(QUILMAR_FIXTURES "/number_vectors.txt");
  ASSERT_TRUE(in) << "missing fixture number_vectors.txt";
  std::string line;
  int checked = 0;
  int failures = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string text, whole, single, doubleBits;
    fields >> text >> whole >> single >> doubleBits;
    ++checked;
    std::string gotDouble = "-";
    if (doubleBits != "-") {
      const ScannedNumber number = scanNumber(text);
      char hex[17];
      std::snprintf(hex, sizeof hex, "%016llX",
                    static_cast<unsigned long long>(std::bit_cast<uint64_t>(number.value)));
      gotDouble = hex;
    }
    const std::string gotWhole = asLong(text);
    const std::string gotSingle = asSingleBits(text);
    const std::string wantWhole = whole == "E6" ? "E6" : whole;
    if (gotWhole != wantWhole || gotSingle != single || gotDouble != doubleBits) {
      if (++failures <= 25)
        ADD_FAILURE() << text << ": want " << wantWhole << " " << single << " " << doubleBits
                      << ", got " << gotWhole << " " << gotSingle << " " << gotDouble;
    }
  }
  EXPECT_GT(checked, 1000);
  EXPECT_EQ(failures, 0);
}

struct TextCase {
  std::string text;
  std::string whole;  // what numberToLong gives, or "E" and the error
};

void expectWholeNumbers(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) EXPECT_EQ(asLong(c.text), c.whole) << "text: " << c.text;
}

TEST(NumberScanTest, WholeNumbersFromEveryForm) {
  expectWholeNumbers({
      {"1.5E2", "150"}, {"2.5", "2"}, {"3.5", "4"}, {"-2.5", "-2"},
      {"&H1F", "31"}, {"&HFFFF", "-1"}, {"&O17", "15"}, {"&17", "15"},
      {"3E9", "E6"}, {"1.5D2", "150"}, {"1.5e2", "150"}, {"15E-1", "2"},
  });
}

TEST(NumberScanTest, TextsThatAreNoNumberScanAsZero) {
  expectWholeNumbers({
      {"", "0"}, {"abc", "0"}, {"n/a", "0"}, {"\"12\"", "0"}, {".", "0"},
      {"-", "0"}, {"+", "0"}, {"+-5", "0"}, {"--5", "0"}, {"E5", "0"},
      {"\r", "0"}, {"x12", "0"},
  });
}

TEST(NumberScanTest, ScanStopsAtTheFirstByteOutsideTheForm) {
  expectWholeNumbers({
      {"12abc", "12"}, {"5-3", "5"}, {"1.2.3", "1"}, {"1.5.9", "2"},
      {"1E2.5", "100"}, {"1E+-2", "1"}, {"1E2E3", "100"}, {"1E", "1"},
      {"1E-", "1"}, {"7,8", "7"}, {"12\"", "12"},
  });
}

TEST(NumberScanTest, BlanksTabsAndLineEndsInsideADecimalNumberAreIgnored) {
  expectWholeNumbers({
      {"1\t2", "12"}, {"1\n2", "12"}, {"1\r2", "12"}, {"1 2", "12"},
      {"- 5", "-5"}, {"1 . 5 E 1", "15"}, {"1E - 1", "0"}, {"\n\t 42", "42"},
      {"2\t.\t5", "2"},
  });
}

TEST(NumberScanTest, RadixForms) {
  expectWholeNumbers({
      {"&h1f", "31"}, {"&o17", "15"}, {"&H8000", "-32768"}, {"&H7FFF", "32767"},
      {"&HFFFF&", "65535"}, {"&H10000", "65536"}, {"&H7FFFFFFF", "2147483647"},
      {"&H", "0"}, {"&", "0"}, {"&O", "0"}, {"&O8", "0"}, {"&9", "0"},
      {"&H1G", "1"}, {"&O178", "15"}, {"&H-1F", "-31"}, {"&-17", "-15"},
      {"&H1 F", "1"}, {"&H1\tF", "1"}, {"&H1.5", "1"}, {"  &H1F", "31"},
      {"+&H1F", "0"}, {"&H000000000000000000000000000000000001", "1"},
      // Beyond signed 32 bits a radix number is only a real value.
      {"&H80000000", "E6"}, {"&HFFFFFFFF", "E6"}, {"&H100000000", "E6"},
  });
  EXPECT_EQ(asSingleBits("&HFFFFFFFF"), singleBits(4294967296.0f));
  EXPECT_EQ(asSingleBits("&H1000000000000000000000000"), singleBits(0x1p96f));
  EXPECT_EQ(asSingleBits("&H" + std::string(33, 'F')), "E6");
  EXPECT_EQ(asSingleBits("&O" + std::string(80, '7')), "E6");
}

TEST(NumberScanTest, TypeSuffixes) {
  expectWholeNumbers({
      {"12%", "12"}, {"32767%", "32767"}, {"-32768%", "-32768"}, {"&HFFFF%", "-1"},
      {"12&", "12"}, {"2147483647&", "2147483647"}, {"&HFFFF&", "65535"},
      {"12#", "12"}, {"12!", "12"}, {"2.5#", "2"}, {"12\t%", "12"},
      {"32768%", "E13"}, {"-32769%", "E13"}, {"40000\t%", "E13"},
      {"1.5%", "E13"}, {"1E2%", "E13"}, {"&H10000%", "E13"}, {"&HFFFF&%", "65535"},
      {"1.5&", "E13"}, {"1E2&", "E13"}, {"2147483648&", "E13"}, {"&HFFFFFFFF&", "E13"},
      // The suffix is checked by the scan, before any conversion fails.
      {"1E40%", "E13"}, {"1E40&", "E13"}, {"1E40#", "E6"},
  });
}

TEST(NumberScanTest, OnlyTheFirst255BytesAreLookedAt) {
  expectWholeNumbers({
      {std::string(254, '0') + "1", "1"},
      {std::string(255, '0') + "1", "0"},
      {"1.5" + std::string(251, '\t') + "&", "E13"},
      {"1.5" + std::string(252, '\t') + "&", "2"},
      {"3" + std::string(253, '\t') + "1", "31"},
      {"3" + std::string(254, '\t') + "1", "3"},
  });
}

TEST(NumberScanTest, ExponentMagnitudeSaturatesInsteadOfWrapping) {
  expectWholeNumbers({
      {"1E4294967297", "E6"}, {"1E-4294967295", "0"}, {"0E99999", "0"},
      {"1E32767", "E6"}, {"1E-32767", "0"},
      // Digits before the point count for the magnitude even past 18.
      {"1" + std::string(40, '0'), "E6"},
      {"1" + std::string(60, '0') + "E-60", "1"},
      {"0." + std::string(60, '0') + "1E61", "1"},
  });
}

TEST(NumberScanTest, ZeroKeepsItsSignInSinglePrecision) {
  EXPECT_EQ(asSingleBits("-0"), "80000000");
  EXPECT_EQ(asSingleBits("-1E-60"), "80000000");
  EXPECT_EQ(asSingleBits("0"), "00000000");
  EXPECT_EQ(asLong("-0"), "0");
}

TEST(NumberScanTest, FormsTheSuffixRulesDependOn) {
  const ScannedNumber whole = scanNumber("-32768");
  EXPECT_TRUE(whole.isWholeForm);
  EXPECT_TRUE(whole.isShortWhole);
  EXPECT_FALSE(whole.isRealForm);
  EXPECT_EQ(whole.whole, -32768);

  const ScannedNumber outsideShort = scanNumber("-2147483648");
  EXPECT_TRUE(outsideShort.isWholeForm);
  EXPECT_FALSE(outsideShort.isShortWhole);
  EXPECT_EQ(outsideShort.whole, INT32_MIN);

  for (const char* text : {"1.0", "1E0", "1D0", "2147483648", "1#", "1!", "&HFFFFFFFF"})
    EXPECT_TRUE(scanNumber(text).isRealForm) << text;
}

// The quick path against the full scan for one text: whether it takes the
// text, and that what it gives then is the full scan's single, bit for bit.
// The text is padded with bytes that must change nothing.
bool quickTakes(std::string_view text, float& quick) {
  std::string padded(text);
  padded.append(kQuickTextBytes, '7');
  return quickNumber(reinterpret_cast<const unsigned char*>(padded.data()), text.size(), quick);
}

TEST(NumberScanTest, QuickPathTakesShortDigitsWithAtMostOnePoint) {
  const struct {
    const char* text;
    bool taken;
  } kCases[] = {
      {"0", true},          {"7", true},          {"12345678", true},   {"00000001", true},
      {"1.5", true},        {".5", true},         {"5.", true},         {"1234567.", true},
      {".1234567", true},   {"0.000001", true},   {"9999.999", true},   {"16777217", true},
      {"123456789", false}, {"1.2345678", false}, {"", false},          {".", false},
      {"1..5", false},      {"1.2.3", false},     {"-1", false},        {"+1", false},
      {"1e5", false},       {"1 ", false},        {" 1", false},        {"12%", false},
      {"&H10", false},      {"1/2", false},       {"1:", false},        {"\xFA" "1", false},
  };
  for (const auto& c : kCases) {
    float quick = 0.0f;
    const bool taken = quickTakes(c.text, quick);
    EXPECT_EQ(taken, c.taken) << c.text;
    if (taken) {
      EXPECT_EQ(singleBits(quick), asSingleBits(c.text)) << c.text;
    }
  }
}

// Texts of one to nine bytes drawn from digits, points and the bytes next
// to them, so that the quick path's byte tests meet their edges: every
// text it takes must give the full scan's single, and it must take every
// text of eight or fewer digits with at most one point.
TEST(NumberScanTest, QuickPathAgreesWithTheFullScanOnGeneratedTexts) {
  const std::string alphabet = "0123456789.......//::-+e ";
  std::mt19937 random(13);
  int taken = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string text(1 + random() % 9, ' ');
    for (char& byte : text) byte = alphabet[random() % alphabet.size()];
    float quick = 0.0f;
    const bool isTaken = quickTakes(text, quick);
    const size_t points = std::count(text.begin(), text.end(), '.');
    const bool isPlain = text.size() <= kQuickTextBytes && points <= 1 && text != "." &&
                         text.find_first_not_of("0123456789.") == std::string::npos;
    ASSERT_EQ(isTaken, isPlain) << text;
    if (isTaken) {
      ASSERT_EQ(singleBits(quick), asSingleBits(text)) << text;
      ++taken;
    }
  }
  EXPECT_GT(taken, 1000);
}

}  // namespace
}  // namespace quilmar
