// What a row of minutes additions does to a sum that is known only later:
// the minutes of a piece of the tracking file, summed up while the sums
// they are added to are still being formed by the pieces before it.
#ifndef QUILMAR_REPORT_MINUTES_EFFECT_H_
#define QUILMAR_REPORT_MINUTES_EFFECT_H_

#include <cmath>
#include <cstdint>

namespace quilmar {

/// addMinutes rounds the exact sum after every addition, so in general the
/// order of the values matters. For a whole starting sum w it does not,
/// but for the parity of w:
/// - a whole value v gives w + v exactly;
/// - a value with any other fraction but one half gives w + v rounded,
///   which is w + (v rounded): no tie, so moving by a whole w changes
///   nothing;
/// - a value k + 1/2 (k whole) is a tie between w + k and w + k + 1, of
///   which the even one is taken: which depends on the parity of w + k.
/// So after any row of additions the sum is w plus a change that depends
/// only on the parity of w, and each step's sum likewise: the row is
/// summed up by its change and by the lowest and highest change after
/// each step, for an even and for an odd start. Those decide whether an
/// addition leaves the signed 32-bit range (error 6); the row itself is
/// replayed where one does.
struct MinutesEffect {
  /// Index 0 for an even start, 1 for an odd one. The lowest and highest
  /// include the change 0 before the first step, which changes nothing:
  /// the starting sum is in range.
  int64_t change[2] = {0, 0};
  int64_t lowest[2] = {0, 0};
  int64_t highest[2] = {0, 0};
};

namespace minutes_effect_detail {

// A value of magnitude 2^32 or more, which fails on any sum; kept as a
// whole step that leaves the range from any sum in it.
inline constexpr int64_t kCertainOverflow = int64_t{1} << 33;

inline void step(MinutesEffect& effect, int parity, int64_t by) {
  const int64_t change = effect.change[parity] + by;
  effect.change[parity] = change;
  if (change < effect.lowest[parity]) effect.lowest[parity] = change;
  if (change > effect.highest[parity]) effect.highest[parity] = change;
}

/// addToEffect for a value that is not whole.
void addFraction(MinutesEffect& effect, float minutes);

}  // namespace minutes_effect_detail

/// Adds `minutes`, as addMinutes would add it, to the row.
inline void addToEffect(MinutesEffect& effect, float minutes) {
  using namespace minutes_effect_detail;
  // Whole values of magnitude below 2^32 are exact in 64 bits; every
  // float of magnitude 2^24 or more is whole.
  if (std::fabs(minutes) < 0x1p32f) {
    const int64_t whole = static_cast<int64_t>(minutes);
    if (static_cast<float>(whole) == minutes) {
      step(effect, 0, whole);
      step(effect, 1, whole);
      return;
    }
  }
  addFraction(effect, minutes);
}

/// The sum after the row, started from `start`: false when some addition
/// of the row leaves the signed 32-bit range, where addMinutes raises 6.
inline bool applyEffect(const MinutesEffect& effect, int32_t start, int32_t& result) {
  const int parity = start & 1;
  if (start + effect.lowest[parity] < INT32_MIN || start + effect.highest[parity] > INT32_MAX)
    return false;
  result = static_cast<int32_t>(start + effect.change[parity]);
  return true;
}

}  // namespace quilmar

#endif  // QUILMAR_REPORT_MINUTES_EFFECT_H_
