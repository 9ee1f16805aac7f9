#include "report/percentage.h"

#include <cmath>

#include "textio/run_time_error.h"
#include "textio/wide_uint.h"

namespace quilmar {

float percentage(int32_t part, int32_t whole) {
  if (whole == 0) raiseRunTimeError(part == 0 ? kOverflow : kDivisionByZero);
  if (part == 0) return 0.0f;
  const bool negative = (part < 0) != (whole < 0);
  const uint64_t a = part < 0 ? 0 - static_cast<uint64_t>(part) : static_cast<uint64_t>(part);
  const uint64_t b = whole < 0 ? 0 - static_cast<uint64_t>(whole) : static_cast<uint64_t>(whole);

  // a and b lie below 2^32, so with this shift the integer quotient has 66
  // or 67 bits (two more than the significand needs for the rounding bit)
  // and a << shift stays below 2^99.
  const int shift = 66 - bitLength(a) + bitLength(b);
  const uint128 numerator = uint128{a} << shift;
  const BinaryReal quotient = roundToBits({numerator / b, -shift}, numerator % b != 0, 64);

  // The quotient's 64 bits times 100 (7 bits) is exact in 71 bits.
  const BinaryReal product =
      roundToBits({quotient.significand * 100, quotient.exponent}, false, 64);
  const BinaryReal stored = roundToBits(product, false, 24);

  // 24 bits and an exponent well inside the single range (the magnitude
  // lies between 100 * 2^-32 and 100 * 2^32): ldexp is exact here.
  const float magnitude =
      std::ldexp(static_cast<float>(static_cast<uint32_t>(stored.significand)), stored.exponent);
  return negative ? -magnitude : magnitude;
}

}  // namespace quilmar
