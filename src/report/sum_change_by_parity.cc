#include "report/sum_change_by_parity.h"

#include "report/door_table.h"

namespace quilmar::sum_change_detail {

namespace {

// A change that leaves the range from any sum in it: 2^33, kept as a
// step so that no later step brings the row back.
constexpr int64_t kCertainOverflow = int64_t{1} << 33;

}  // namespace

void addOtherValue(SumChangeByParity& sum, float minutes) {
  if (!(std::fabs(minutes) < 0x1p32f)) {
    // A magnitude of 2^32 or more, an infinity or not-a-number: addMinutes
    // fails on every sum.
    const int64_t by = minutes < 0 ? -kCertainOverflow : kCertainOverflow;
    step(sum, 0, by);
    step(sum, 1, by);
    return;
  }
  // Not whole, so |minutes| < 2^23: addMinutes(q, minutes) lies within
  // range for q 0 or 1 and never raises.
  for (int parity = 0; parity < 2; ++parity) {
    const int32_t q = static_cast<int32_t>((parity + sum.change[parity]) & 1);
    step(sum, parity, int64_t{addMinutes(q, minutes)} - q);
  }
}

}  // namespace quilmar::sum_change_detail
