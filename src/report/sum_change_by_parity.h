// What a row of minutes additions does to a sum that is known only later:
// the minutes of a piece of the tracking file, summed up while the sums
// they are added to are still being formed by the pieces before it.
#ifndef QUILMAR_REPORT_SUM_CHANGE_BY_PARITY_H_
#define QUILMAR_REPORT_SUM_CHANGE_BY_PARITY_H_

#include <cmath>
#include <cstdint>

namespace quilmar {

/// addMinutes rounds the exact sum after every addition, to the nearest
/// whole number, ties to even, so in general the order of the values
/// matters and a row cannot be summed up as one number. It can be summed
/// up for each parity of the sum it starts from:
///
///   For a whole sum w = 2j + q (q 0 or 1) and any value v,
///   round(w + v) = 2j + round(q + v).
///
/// Moving by an even whole number moves both whole neighbours of the exact
/// sum and the point half way between them alike, and keeps each
/// neighbour's parity, which is all that ties to even looks at. So an
/// addition changes a sum by addMinutes(q, v) - q, a number that depends
/// only on the sum's parity q and is given by addMinutes itself: no value
/// has to be told apart as a tie or not. (Telling ties by v - floor(v) ==
/// 1/2 in single precision is wrong: for a negative v above -1/2 that
/// difference, 1 - |v|, needs up to 25 bits and rounds, so -(1/2 - 2^-25)
/// would pass for a tie.) After each step the sum is the start plus the
/// change so far, whose parity follows from the start's: the row is held
/// by its change and by the lowest and highest change after any step, for
/// an even and for an odd start. Those decide whether some addition leaves
/// the signed 32-bit range, where addMinutes raises 6.
struct SumChangeByParity {
  /// Index 0 for an even start, 1 for an odd one. The lowest and highest
  /// include the change 0 before the first step: the starting sum is in
  /// range.
  int64_t change[2] = {0, 0};
  int64_t lowest[2] = {0, 0};
  int64_t highest[2] = {0, 0};
};

namespace sum_change_detail {

inline void step(SumChangeByParity& sum, int parity, int64_t by) {
  const int64_t change = sum.change[parity] + by;
  sum.change[parity] = change;
  if (change < sum.lowest[parity]) sum.lowest[parity] = change;
  if (change > sum.highest[parity]) sum.highest[parity] = change;
}

/// addToChange for a value that is not a whole number of magnitude below
/// 2^32.
void addOtherValue(SumChangeByParity& sum, float minutes);

}  // namespace sum_change_detail

/// Adds a whole number of magnitude below 2^32 to the row: such a value
/// changes any sum by itself, exactly in 64 bits, as addMinutes adds it.
inline void addWholeToChange(SumChangeByParity& sum, int64_t whole) {
  sum_change_detail::step(sum, 0, whole);
  sum_change_detail::step(sum, 1, whole);
}

/// addWholeToChange for a value that is not negative, or for the sum of a
/// row of such values, which gives what the values give in turn: the
/// change only grows, so the lowest (never above the change) stays, and
/// the highest is the larger of itself and the last change.
inline void addWholeNotNegative(SumChangeByParity& sum, int64_t whole) {
  for (int parity = 0; parity < 2; ++parity) {
    sum.change[parity] += whole;
    if (sum.change[parity] > sum.highest[parity]) sum.highest[parity] = sum.change[parity];
  }
}

/// Adds `minutes`, as addMinutes adds it, to the row.
inline void addToChange(SumChangeByParity& sum, float minutes) {
  if (std::fabs(minutes) < 0x1p32f) {
    const int64_t whole = static_cast<int64_t>(minutes);
    if (static_cast<float>(whole) == minutes) return addWholeToChange(sum, whole);
  }
  sum_change_detail::addOtherValue(sum, minutes);
}

/// The sum after the row, started from `start`: false when some addition
/// of the row leaves the signed 32-bit range, where addMinutes raises 6.
inline bool applyChange(const SumChangeByParity& sum, int32_t start, int32_t& result) {
  const int parity = start & 1;
  if (start + sum.lowest[parity] < INT32_MIN || start + sum.highest[parity] > INT32_MAX)
    return false;
  result = static_cast<int32_t>(start + sum.change[parity]);
  return true;
}

}  // namespace quilmar

#endif  // QUILMAR_REPORT_SUM_CHANGE_BY_PARITY_H_
