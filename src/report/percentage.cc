#include "report/percentage.h"

#include <cmath>

#include "textio/run_time_error.h"

namespace quilmar {

namespace {

using u128 = unsigned __int128;

int bitLength(u128 value) {
  const uint64_t high = static_cast<uint64_t>(value >> 64);
  if (high != 0) return 128 - __builtin_clzll(high);
  const uint64_t low = static_cast<uint64_t>(value);
  return low == 0 ? 0 : 64 - __builtin_clzll(low);
}

// A positive real significand * 2^exponent.
struct BinaryReal {
  u128 significand;
  int exponent;
};

// Rounds `value` (with `sticky` set when nonzero bits lie below it) to
// `bits` significant bits, to nearest with ties to even. The result is
// exact: the significand keeps at most `bits` bits.
BinaryReal roundToBits(BinaryReal value, bool sticky, int bits) {
  const int excess = bitLength(value.significand) - bits;
  if (excess <= 0) return value;
  const u128 kept = value.significand >> excess;
  const u128 dropped = value.significand & ((u128{1} << excess) - 1);
  const u128 half = u128{1} << (excess - 1);
  const bool roundUp =
      dropped > half || (dropped == half && (sticky || (kept & 1) != 0));
  // A carry out of the top bit leaves a power of two, still exact.
  return {kept + (roundUp ? 1 : 0), value.exponent + excess};
}

}  // namespace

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
  const u128 numerator = u128{a} << shift;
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
