#include "report/minutes_effect.h"

namespace quilmar::minutes_effect_detail {

void addFraction(MinutesEffect& effect, float minutes) {
  if (!(std::fabs(minutes) < 0x1p32f)) {
    const int64_t by = minutes < 0 ? -kCertainOverflow : kCertainOverflow;
    step(effect, 0, by);
    step(effect, 1, by);
    return;
  }
  // |minutes| < 2^23 here, so the difference to its floor is exact.
  const float floor = std::floor(minutes);
  if (minutes - floor != 0.5f) {
    const int64_t rounded = static_cast<int64_t>(std::nearbyint(minutes));
    step(effect, 0, rounded);
    step(effect, 1, rounded);
    return;
  }
  // A tie between sum + k and sum + k + 1: the even one.
  const int64_t k = static_cast<int64_t>(floor);
  for (int parity = 0; parity < 2; ++parity) {
    const int64_t sumBefore = parity + effect.change[parity];
    step(effect, parity, k + ((sumBefore + k) & 1));
  }
}

}  // namespace quilmar::minutes_effect_detail
