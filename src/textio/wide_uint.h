// A fixed-width unsigned integer for the exact steps of number conversion:
// decimal text to a 64-bit significand, and binary reals to decimal digits.
// Every operation is exact or says what it drops; none allocates.
#ifndef QUILMAR_TEXTIO_WIDE_UINT_H_
#define QUILMAR_TEXTIO_WIDE_UINT_H_

#include <cstdint>

namespace quilmar {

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

  /// *this += addend. The caller keeps the sum below 2^kBits.
  constexpr void addSmall(uint32_t addend) {
    uint64_t carry = addend;
    for (int i = 0; i < kLimbs && carry != 0; ++i) {
      uint64_t sum = uint64_t{limb[i]} + carry;
      limb[i] = static_cast<uint32_t>(sum);
      carry = sum >> 32;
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

  /// *this -= other; the caller guarantees *this >= other.
  constexpr void subtract(const WideUint& other) {
    int64_t borrow = 0;
    for (int i = 0; i < kLimbs; ++i) {
      int64_t diff = int64_t{limb[i]} - other.limb[i] - borrow;
      borrow = diff < 0;
      limb[i] = static_cast<uint32_t>(diff);
    }
  }

  /// The low 64 bits.
  constexpr uint64_t low64() const {
    return uint64_t{limb[0]} | (uint64_t{limb[1]} << 32);
  }

  friend constexpr int compare(const WideUint& a, const WideUint& b) {
    for (int i = kLimbs - 1; i >= 0; --i)
      if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
    return 0;
  }
};

/// 10^exponent; exact for exponent up to 192.
constexpr WideUint powerOfTen(int exponent) {
  WideUint result(1);
  for (int i = 0; i < exponent; ++i) result.multiplySmall(10);
  return result;
}

/// 5^exponent; exact for exponent up to 275.
constexpr WideUint powerOfFive(int exponent) {
  WideUint result(1);
  for (int i = 0; i < exponent; ++i) result.multiplySmall(5);
  return result;
}

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_WIDE_UINT_H_
