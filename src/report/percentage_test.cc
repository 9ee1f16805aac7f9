/*
 * Checks percentage against bit patterns read from a fixture file, against a few shares that need
 * no rounding, and for the error number raised when the whole is 0.
 */
#include "report/percentage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "textio/run_time_error.h"

namespace quilmar {
namespace {

// Copying the bytes avoids the undefined behaviour of reading a float through an integer pointer.
uint32_t bitsOf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST(Percentage, MatchesTheExactRationalVectors) {
  std::ifstream vectors(std::string(QUILMAR_FIXTURES) + "/percentage_vectors.txt");
  ASSERT_TRUE(vectors) << "tests/fixtures/percentage_vectors.txt";
  std::string line;
  int checked = 0;
  while (std::getline(vectors, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int64_t part, whole;
    std::string expected;
    fields >> part >> whole >> expected;
    // The third field is the expected float's bit pattern in hex; a line without it makes stoul
    // throw, which fails the test.
    const uint32_t expectedBits = static_cast<uint32_t>(std::stoul(expected, nullptr, 16));
    const float got = percentage(static_cast<int32_t>(part), static_cast<int32_t>(whole));
    // The sign of a zero share is never shown; compare zeros as zeros.
    if (part == 0) {
      EXPECT_EQ(got, 0.0f) << line;
    } else {
      EXPECT_EQ(bitsOf(got), expectedBits) << line << " gave " << got;
    }
    ++checked;
  }
  // Without this, a fixture with no vector lines would pass unchecked.
  EXPECT_GT(checked, 2000);
}

// 45 / 80 is 0.5625, exact in binary, so 56.25 can be compared with ==; two negative operands
// cancel to a positive share.
TEST(Percentage, TheWorkedExampleShares) {
  EXPECT_EQ(percentage(45, 80), 56.25f);
  EXPECT_EQ(percentage(1, 1), 100.0f);
  EXPECT_EQ(percentage(10, -10), -100.0f);
  EXPECT_EQ(percentage(-20, -10), 200.0f);
}

TEST(Percentage, AZeroWholeFailsLikeTheDivisionItIs) {
  try {
    percentage(5, 0);
    FAIL();
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number, kDivisionByZero);
  }
  try {
    // The zero whole must be tested before the shortcut that returns 0 for a zero part, or nothing
    // would be raised here.
    percentage(0, 0);
    FAIL();
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number, kOverflow);
  }
}

}  // namespace
}  // namespace quilmar
