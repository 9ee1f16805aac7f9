// The 128-bit unsigned integer of the exact number steps: the compiler's
// own where it has one (GCC and Clang on 64-bit targets), else
// PortableUint128, two 64-bit halves with the same operations, on 32-bit
// targets such as armhf. Both give the same value for every operation the
// number steps use: +, -, * and the shifts modulo 2^128, / and %, the
// bitwise and the comparisons.
#ifndef QUILMAR_TEXTIO_UINT128_H_
#define QUILMAR_TEXTIO_UINT128_H_

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>

namespace quilmar {

struct PortableUint128 {
  uint64_t high = 0;
  uint64_t low = 0;

  constexpr PortableUint128() = default;
  // Any unsigned or non-negative value converts, as it does to a built-in
  // integer.
  constexpr PortableUint128(uint64_t value) : low(value) {}
  constexpr PortableUint128(uint64_t highHalf, uint64_t lowHalf) : high(highHalf), low(lowHalf) {}

  /// The low bits, as a cast of the built-in integer gives them.
  template <std::integral T>
  constexpr explicit operator T() const {
    return static_cast<T>(low);
  }

  friend constexpr bool operator==(PortableUint128, PortableUint128) = default;
  friend constexpr std::strong_ordering operator<=>(PortableUint128 a, PortableUint128 b) {
    return a.high != b.high ? a.high <=> b.high : a.low <=> b.low;
  }

  friend constexpr PortableUint128 operator+(PortableUint128 a, PortableUint128 b) {
    const uint64_t low = a.low + b.low;
    return {a.high + b.high + (low < a.low ? 1 : 0), low};
  }
  friend constexpr PortableUint128 operator-(PortableUint128 a, PortableUint128 b) {
    return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
  }
  friend constexpr PortableUint128 operator&(PortableUint128 a, PortableUint128 b) {
    return {a.high & b.high, a.low & b.low};
  }
  friend constexpr PortableUint128 operator|(PortableUint128 a, PortableUint128 b) {
    return {a.high | b.high, a.low | b.low};
  }

  /// Shifts by 0 to 127 bits.
  friend constexpr PortableUint128 operator<<(PortableUint128 a, int count) {
    if (count == 0) return a;
    if (count >= 64) return {a.low << (count - 64), 0};
    return {(a.high << count) | (a.low >> (64 - count)), a.low << count};
  }
  friend constexpr PortableUint128 operator>>(PortableUint128 a, int count) {
    if (count == 0) return a;
    if (count >= 64) return {0, a.high >> (count - 64)};
    return {a.high >> count, (a.low >> count) | (a.high << (64 - count))};
  }

  /// The low 128 bits of the product: the full 64 x 64 product of the low
  /// halves, from four 32 x 32 products, and the low 64 bits of the two
  /// cross products.
  friend constexpr PortableUint128 operator*(PortableUint128 a, PortableUint128 b) {
    const uint64_t a0 = a.low & 0xFFFFFFFFu, a1 = a.low >> 32;
    const uint64_t b0 = b.low & 0xFFFFFFFFu, b1 = b.low >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    const uint64_t low = (middle << 32) | (p00 & 0xFFFFFFFFu);
    const uint64_t high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
    return {high + a.high * b.low + a.low * b.high, low};
  }

  /// Quotient and remainder by a divisor other than 0, one bit at a time
  /// from the dividend's highest set bit.
  static constexpr void divide(PortableUint128 dividend, PortableUint128 divisor,
                               PortableUint128& quotient, PortableUint128& remainder) {
    quotient = 0;
    remainder = 0;
    const int bits = dividend.high != 0 ? 128 - std::countl_zero(dividend.high)
                                        : 64 - std::countl_zero(dividend.low);
    for (int i = bits - 1; i >= 0; --i) {
      remainder = (remainder << 1) | ((dividend >> i) & 1);
      quotient = quotient << 1;
      if (remainder >= divisor) {
        remainder = remainder - divisor;
        quotient = quotient | 1;
      }
    }
  }
  friend constexpr PortableUint128 operator/(PortableUint128 a, PortableUint128 b) {
    PortableUint128 quotient, remainder;
    divide(a, b, quotient, remainder);
    return quotient;
  }
  friend constexpr PortableUint128 operator%(PortableUint128 a, PortableUint128 b) {
    PortableUint128 quotient, remainder;
    divide(a, b, quotient, remainder);
    return remainder;
  }
};

#if defined(__SIZEOF_INT128__)
using uint128 = unsigned __int128;
#else
using uint128 = PortableUint128;
#endif

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_UINT128_H_
