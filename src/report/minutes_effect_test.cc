#include "report/minutes_effect.h"

#include <gtest/gtest.h>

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

// Every kind of value: whole, halves of either sign (the ties), other
// fractions, tiny ones, values that fail on any sum and values that fail
// only near either end of the range.
float someMinutes(std::mt19937& random) {
  static const float kValues[] = {0.5f,      -0.5f,     1.5f,          -1.5f,   2.5f,
                                  -2.5f,     0.49f,     0.51f,         -0.51f,  0x1p-30f,
                                  -0.0f,     12.3f,     0.5f + 0x1p-24f, 8388607.5f,
                                  -8388607.5f, 0x1p31f, -0x1p31f,      0x1.fffffep31f,
                                  0x1p32f,   -0x1p32f,  3e38f,         1e9f,    -1e9f,
                                  2147483520.0f};
  const unsigned pick = random() % 10;
  if (pick < 4) return static_cast<float>(static_cast<int>(random() % 121) - 60);
  if (pick < 6) return static_cast<float>(static_cast<int>(random() % 41) - 20) + 0.5f;
  if (pick < 7) return static_cast<float>(static_cast<int>(random() % 2001) - 1000) / 8.0f;
  return kValues[random() % std::size(kValues)];
}

// A row summed up and applied to a sum formed later gives what adding the
// row in turn gives: the same sum, or a failure exactly when some addition
// leaves the range. Starts of both parities, near either end of the range
// too, where a row fails at its lowest or highest point and not at its end.
TEST(MinutesEffectTest, AppliedRowEqualsTheRowAddedInTurn) {
  std::mt19937 random(17);
  const int32_t kStarts[] = {0,          1,          -1,         2,          7,
                             -8,         INT32_MAX,  INT32_MIN,  INT32_MAX - 40,
                             INT32_MIN + 41, 1 << 30, -(1 << 30) - 1};
  int failures = 0, successes = 0;
  for (int round = 0; round < 4000; ++round) {
    std::vector<float> row(1 + random() % 12);
    for (float& minutes : row) minutes = someMinutes(random);
    MinutesEffect effect;
    for (float minutes : row) addToEffect(effect, minutes);
    for (int32_t start : kStarts) {
      int32_t inTurn = 0, applied = 0;
      const bool fits = addInTurn(start, row, inTurn);
      ASSERT_EQ(applyEffect(effect, start, applied), fits)
          << "start " << start << ", row " << shown(row);
      if (fits) {
        ASSERT_EQ(applied, inTurn) << "start " << start << ", row " << shown(row);
      }
      (fits ? successes : failures) += 1;
    }
  }
  // Both outcomes were held against each other often.
  EXPECT_GT(failures, 2000);
  EXPECT_GT(successes, 10000);
}

// A step out of range and back must still fail: the lowest and highest
// sums decide, not the last.
TEST(MinutesEffectTest, ASumThatLeavesTheRangeAndComesBackFails) {
  for (const float sign : {1.0f, -1.0f}) {
    MinutesEffect effect;
    for (float minutes : {1e9f, 1e9f, -1e9f, -1e9f}) addToEffect(effect, sign * minutes);
    int32_t result = 0;
    EXPECT_TRUE(applyEffect(effect, 0, result));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(applyEffect(effect, sign > 0 ? 147483647 : -147483648, result));
    EXPECT_FALSE(applyEffect(effect, sign > 0 ? 147483648 : -147483649, result));
  }
}

}  // namespace
}  // namespace quilmar
