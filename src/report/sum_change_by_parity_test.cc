#include "report/sum_change_by_parity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "report/door_table.h"
#include "textio/run_time_error.h"

namespace quilmar {
namespace {

// The row added one value after another by addMinutes: the sum, or false
// where an addition raises 6.
bool addInTurn(int32_t start, const std::vector<float>& row, int32_t& sum) {
  sum = start;
  try {
    for (float minutes : row) sum = addMinutes(sum, minutes);
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number, kOverflow);
    return false;
  }
  return true;
}

std::string shown(const std::vector<float>& row) {
  std::string text;
  for (float minutes : row) text += std::to_string(minutes) + " ";
  return text;
}

// A half k + 1/2 of either sign, or the single just below or above it:
// ties, and the values nearest to them that are none, of every size a
// fraction can have (|k| below 2^23), small ones most often.
float nearAHalf(std::mt19937& random) {
  const int bits = static_cast<int>(random() % 24);
  const int64_t k = static_cast<int64_t>(random() % (uint64_t{1} << bits));
  const float half = (random() % 2 == 0 ? 1.0f : -1.0f) * (static_cast<float>(k) + 0.5f);
  switch (random() % 3) {
    case 0: return half;
    case 1: return std::nextafter(half, -INFINITY);
    default: return std::nextafter(half, INFINITY);
  }
}

// Every kind of value: whole, halves of either sign (the ties) and the
// singles just off them, other fractions, tiny ones, values that fail on
// any sum and values that fail only near either end of the range.
float someMinutes(std::mt19937& random) {
  static const float kValues[] = {0.5f,      -0.5f,     1.5f,          -1.5f,   2.5f,
                                  -2.5f,     0.49f,     0.51f,         -0.51f,  0x1p-30f,
                                  -0.0f,     12.3f,     0.5f + 0x1p-24f, 8388607.5f,
                                  -8388607.5f, 0x1p31f, -0x1p31f,      0x1.fffffep31f,
                                  0x1p32f,   -0x1p32f,  3e38f,         1e9f,    -1e9f,
                                  2147483520.0f, -0.49999997f, 0.49999997f,
                                  -0.50000006f,  0.50000006f, -0x1p-25f};
  const unsigned pick = random() % 12;
  if (pick >= 10) return nearAHalf(random);
  if (pick < 4) return static_cast<float>(static_cast<int>(random() % 121) - 60);
  if (pick < 6) return static_cast<float>(static_cast<int>(random() % 41) - 20) + 0.5f;
  if (pick < 7) return static_cast<float>(static_cast<int>(random() % 2001) - 1000) / 8.0f;
  return kValues[random() % std::size(kValues)];
}

// A row summed up and applied to a sum formed later gives what adding the
// row in turn gives: the same sum, or a failure exactly when some addition
// leaves the range. Starts of both parities, near either end of the range
// too, where a row fails at its lowest or highest point and not at its end.
TEST(SumChangeByParityTest, AppliedRowEqualsTheRowAddedInTurn) {
  std::mt19937 random(17);
  const int32_t kStarts[] = {0,          1,          -1,         2,          7,
                             -8,         INT32_MAX,  INT32_MIN,  INT32_MAX - 40,
                             INT32_MIN + 41, 1 << 30, -(1 << 30) - 1};
  int failures = 0, successes = 0;
  for (int round = 0; round < 20000; ++round) {
    std::vector<float> row(1 + random() % 12);
    for (float& minutes : row) minutes = someMinutes(random);
    SumChangeByParity effect;
    for (float minutes : row) addToChange(effect, minutes);
    for (int32_t start : kStarts) {
      int32_t inTurn = 0, applied = 0;
      const bool fits = addInTurn(start, row, inTurn);
      ASSERT_EQ(applyChange(effect, start, applied), fits)
          << "start " << start << ", row " << shown(row);
      if (fits) {
        ASSERT_EQ(applied, inTurn) << "start " << start << ", row " << shown(row);
      }
      (fits ? successes : failures) += 1;
    }
  }
  // Both outcomes were held against each other often.
  EXPECT_GT(failures, 10000);
  EXPECT_GT(successes, 50000);
}

// The values just off a half that a tie test in single precision takes
// for halves: after an odd sum, -(1/2 - 2^-25) leaves it as it is.
TEST(SumChangeByParityTest, ValuesJustOffAHalfAreNoTies) {
  for (const float minutes : {-0.49999997f, -0x1p-25f, -0.50000006f}) {
    for (const int32_t start : {1, 2, INT32_MAX, INT32_MIN}) {
      SumChangeByParity change;
      addToChange(change, minutes);
      int32_t inTurn = 0, applied = 0;
      const bool fits = addInTurn(start, {minutes}, inTurn);
      ASSERT_EQ(applyChange(change, start, applied), fits) << minutes << " on " << start;
      if (fits) {
        EXPECT_EQ(applied, inTurn) << minutes << " on " << start;
      }
    }
  }
}

// A step out of range and back must still fail: the lowest and highest
// sums decide, not the last.
TEST(SumChangeByParityTest, ASumThatLeavesTheRangeAndComesBackFails) {
  for (const float sign : {1.0f, -1.0f}) {
    SumChangeByParity effect;
    for (float minutes : {1e9f, 1e9f, -1e9f, -1e9f}) addToChange(effect, sign * minutes);
    int32_t result = 0;
    EXPECT_TRUE(applyChange(effect, 0, result));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(applyChange(effect, sign > 0 ? 147483647 : -147483648, result));
    EXPECT_FALSE(applyChange(effect, sign > 0 ? 147483648 : -147483649, result));
  }
}

}  // namespace
}  // namespace quilmar
