// Unsigned integers wider than 64 bits for the exact steps of number
// conversion (decimal text to a 64-bit significand, binary reals to decimal
// digits, the percentage's quotient), and the one rounding of such an
// integer to a given number of significant bits. Every operation is exact
// or says what it drops; none allocates.
#ifndef QUILMAR_TEXTIO_WIDE_UINT_H_
#define QUILMAR_TEXTIO_WIDE_UINT_H_

#include <bit>
#include <cstdint>

#include "textio/uint128.h"

namespace quilmar {

/// Number of significant bits; 0 for zero.
constexpr int bitLength(uint128 value) {
  const uint64_t high = static_cast<uint64_t>(value >> 64);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(static_cast<uint64_t>(value));
}

/// A non-negative real, significand x 2^exponent.
struct BinaryReal {
  uint128 significand;
  int exponent;
};

/// Rounds `value` to `bits` significant bits (at most 127), to nearest,
/// ties to even, where `sticky` says that non-zero bits lie below the
/// significand. A value of at most `bits` bits is returned as it is. The
/// result is exact; a carry out of the top bit leaves 2^bits, a power of
/// two of bits + 1 bits.
constexpr BinaryReal roundToBits(BinaryReal value, bool sticky, int bits) {
  const int excess = bitLength(value.significand) - bits;
  if (excess <= 0) return value;
  const uint128 kept = value.significand >> excess;
  const uint128 dropped = value.significand & ((uint128{1} << excess) - 1);
  const uint128 half = uint128{1} << (excess - 1);
  const bool roundUp = dropped > half || (dropped == half && (sticky || (kept & 1) != 0));
  return {kept + (roundUp ? 1 : 0), value.exponent + excess};
}

/// An unsigned integer of kBits bits, little-endian 32-bit limbs. 640 bits
/// hold a single-precision significand times 5^149 (about 2^370) and an
/// 18-digit decimal times 10^40 shifted left for 66 quotient bits (about
/// 2^350), the largest values the conversions form.
struct WideUint {
  static constexpr int kLimbs = 20;
  static constexpr int kBits = kLimbs * 32;
  uint32_t limb[kLimbs] = {};

  constexpr WideUint() = default;
  constexpr explicit WideUint(uint64_t value) {
    limb[0] = static_cast<uint32_t>(value);
    limb[1] = static_cast<uint32_t>(value >> 32);
  }

  constexpr bool isZero() const {
    for (uint32_t l : limb)
      if (l != 0) return false;
    return true;
  }

  /// Number of significant bits; 0 for zero.
  constexpr int bitLength() const {
    for (int i = kLimbs - 1; i >= 0; --i)
      if (limb[i] != 0) return i * 32 + (32 - __builtin_clz(limb[i]));
    return 0;
  }

  constexpr bool bit(int index) const {
    return (limb[index / 32] >> (index % 32)) & 1u;
  }

  /// *this *= factor. The caller keeps the product below 2^kBits.
  constexpr void multiplySmall(uint32_t factor) {
    uint64_t carry = 0;
    for (uint32_t& l : limb) {
      uint64_t product = uint64_t{l} * factor + carry;
      l = static_cast<uint32_t>(product);
      carry = product >> 32;
    }
  }

  /// *this /= divisor; returns the remainder.
  constexpr uint32_t divideSmall(uint32_t divisor) {
    uint64_t remainder = 0;
    for (int i = kLimbs - 1; i >= 0; --i) {
      uint64_t current = (remainder << 32) | limb[i];
      limb[i] = static_cast<uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    return static_cast<uint32_t>(remainder);
  }

  /// *this <<= count. The caller keeps the result below 2^kBits.
  constexpr void shiftLeft(int count) {
    const int limbs = count / 32, bits = count % 32;
    for (int i = kLimbs - 1; i >= 0; --i) {
      uint32_t high = i - limbs >= 0 ? limb[i - limbs] : 0;
      uint32_t low = i - limbs - 1 >= 0 ? limb[i - limbs - 1] : 0;
      limb[i] = bits == 0 ? high : (high << bits) | (low >> (32 - bits));
    }
  }

  /// *this >>= count; returns whether any 1 bit was shifted out.
  constexpr bool shiftRight(int count) {
    bool lost = false;
    for (int i = 0; i < count && i < kBits; ++i) lost |= bit(i);
    if (count >= kBits) {
      *this = WideUint();
      return lost;
    }
    const int limbs = count / 32, bits = count % 32;
    for (int i = 0; i < kLimbs; ++i) {
      uint32_t low = i + limbs < kLimbs ? limb[i + limbs] : 0;
      uint32_t high = i + limbs + 1 < kLimbs ? limb[i + limbs + 1] : 0;
      limb[i] = bits == 0 ? low : (low >> bits) | (high << (32 - bits));
    }
    return lost;
  }

  /// The low 128 bits.
  constexpr uint128 low128() const {
    uint128 value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 32) | limb[i];
    return value;
  }
};

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_WIDE_UINT_H_
