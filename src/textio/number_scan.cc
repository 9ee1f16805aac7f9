#include "textio/number_scan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "textio/run_time_error.h"
#include "textio/wide_uint.h"

namespace quilmar {

namespace {

constexpr uint64_t kPowersOfTen[] = {
    1u,
    10u,
    100u,
    1000u,
    10000u,
    100000u,
    1000000u,
    10000000u,
    100000000u,
    1000000000u,
    10000000000u,
    100000000000u,
    1000000000000u,
    10000000000000u,
    100000000000000u,
    1000000000000000u,
    10000000000000000u,
    100000000000000000u,
    1000000000000000000u,
    10000000000000000000u,
};

// Decimal exponents (digits before the point plus the exponent) outside
// this range need no arithmetic: a number with more than 39 such digits is
// at least 10^39 > 2^128, past every range a field is read into, and one
// with 45 or more zeros after the point is below 10^-45 and so below
// 2^-150 (about 7.0e-46), which even single precision's smallest subnormal
// rounds to zero.
constexpr int kLargestMagnitudeDigits = 39;
constexpr int kSmallestMagnitudeDigits = -45;

// The smallest magnitude that overflows single precision: 2^128 - 2^103,
// half an ulp above the largest single. It rounds to 2^128 (ties to even),
// so it and everything above it overflow.
constexpr double kSingleOverflow = 0x1.ffffffp127;

bool isDigit(unsigned char byte) { return static_cast<unsigned>(byte - '0') < 10u; }

bool isSign(unsigned char byte) { return byte == '+' || byte == '-'; }

// Blanks, tabs, line feeds and carriage returns are skipped anywhere in a
// decimal number, so a number split over a line keeps its digits together.
bool isIgnoredInDecimal(unsigned char byte) {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

// The letter compared without regard to case; `lower` is a small letter.
bool isLetter(unsigned char byte, char lower) { return (byte | 0x20) == lower; }

// The value of a digit in bases up to 16, or 16 for a byte that is none.
int hexDigitValue(unsigned char byte) {
  if (isDigit(byte)) return byte - '0';
  const unsigned char lower = byte | 0x20;
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return 16;
}

// A positive value, significand x 2^exponent, with bit 63 of the
// significand set: the 64-bit significand of intermediate real results.
struct Significand64 {
  uint64_t bits;
  int exponent;
};

// Rounds (integer + fraction) x 2^exponent to 64 significant bits, nearest,
// ties to even, where 0 <= fraction < 1 and fraction != 0 exactly when
// `inexact`. A non-zero fraction can only break a tie when `integer` has
// more than 64 bits, so callers that leave a fraction give at least 66.
Significand64 roundToSignificand64(uint128 integer, bool inexact, int exponent) {
  BinaryReal rounded = roundToBits({integer, exponent}, inexact, 64);
  // A carry out of the top bit leaves 2^64: one bit more, all zeros below.
  const int length = bitLength(rounded.significand);
  if (length > 64) return {uint64_t{1} << 63, rounded.exponent + 1};
  return {static_cast<uint64_t>(rounded.significand) << (64 - length),
          rounded.exponent - (64 - length)};
}

// The same rounding for integers too wide for 128 bits: the bits below the
// top 128 lie below the rounding bit, so they count only as inexact.
Significand64 roundToSignificand64(WideUint integer, bool inexact, int exponent) {
  const int excess = std::max(integer.bitLength() - 128, 0);
  inexact |= integer.shiftRight(excess);
  return roundToSignificand64(integer.low128(), inexact, exponent + excess);
}

// Rounds a 64-bit significand to double precision, nearest, ties to even.
// The 64-bit value is exact by now, so its 11 low bits alone decide: this
// second rounding is what makes a value just past a double's midpoint, but
// within half a 64-bit ulp of it, come out even rather than rounded up.
// Every caller's exponent lies well inside the normal range of doubles, so
// the scaling is exact.
double roundToDouble(Significand64 value) {
  uint64_t kept = value.bits >> 11;
  const uint64_t rest = value.bits & 0x7FF;
  if (rest > 0x400 || (rest == 0x400 && (kept & 1) != 0)) ++kept;
  return std::ldexp(static_cast<double>(kept), value.exponent + 11);
}

// digits x 10^exponent for 0 < digits < 10^18 and a magnitude within
// [10^-46, 10^39): the exact product or quotient rounded once to a 64-bit
// significand, then to double.
double decimalToDouble(uint64_t digits, int exponent) {
  if (exponent >= 0) {
    if (exponent < static_cast<int>(std::size(kPowersOfTen))) {
      // Below 10^18 x 10^19 < 2^123: exact in 128 bits.
      return roundToDouble(
          roundToSignificand64(uint128{digits} * kPowersOfTen[exponent], false, 0));
    }
    // At most 10^18 x 10^38 < 2^187.
    WideUint product(digits);
    for (int left = exponent; left > 0; left -= 9)
      product.multiplySmall(static_cast<uint32_t>(kPowersOfTen[std::min(left, 9)]));
    return roundToDouble(roundToSignificand64(product, false, 0));
  }
  const int divisorDigits = -exponent;
  if (divisorDigits <= 18) {
    // The digits moved up to bit 127, over at most 10^18 < 2^60: a quotient
    // of at least 67 bits, the remainder telling whether anything is left.
    const int shift = std::countl_zero(digits);
    const uint128 numerator = uint128{digits << shift} << 64;
    const uint64_t divisor = kPowersOfTen[divisorDigits];
    return roundToDouble(roundToSignificand64(numerator / divisor, numerator % divisor != 0,
                                              -64 - shift));
  }
  // Up to 10^63. 2^(4k + 66) / 10^k > 2^66, so the quotient keeps more than
  // 66 bits; the numerator stays below 2^(60 + 318) < 2^640. Dividing by
  // 10^k in steps of at most 10^9 gives the same floor, and the quotient is
  // inexact exactly when some step leaves a remainder.
  const int shift = 4 * divisorDigits + 66;
  WideUint quotient(digits);
  quotient.shiftLeft(shift);
  bool inexact = false;
  for (int left = divisorDigits; left > 0; left -= 9)
    inexact |= quotient.divideSmall(static_cast<uint32_t>(kPowersOfTen[std::min(left, 9)])) != 0;
  return roundToDouble(roundToSignificand64(quotient, inexact, -shift));
}

void setWhole(ScannedNumber& number, int64_t value) {
  number.isWholeForm = value >= INT32_MIN && value <= INT32_MAX;
  number.isRealForm = !number.isWholeForm;
  number.isShortWhole = value >= INT16_MIN && value <= INT16_MAX;
  if (number.isWholeForm) number.whole = static_cast<int32_t>(value);
}

void setReal(ScannedNumber& number) {
  number.isWholeForm = false;
  number.isRealForm = true;
  number.isShortWhole = false;
}

// An optional sign, digits with at most one point, an optional exponent.
// Returns where the scan stopped.
const unsigned char* scanDecimal(const unsigned char* p, const unsigned char* end,
                                 ScannedNumber& number) {
  auto skipIgnored = [&] {
    while (p < end && isIgnoredInDecimal(*p)) ++p;
  };
  skipIgnored();
  bool negative = false;
  if (p < end && isSign(*p)) negative = *p++ == '-';

  // The value is digits x 10^(scale + exponent).
  uint64_t digits = 0;
  int digitCount = 0;
  int scale = 0;
  bool hasPoint = false;
  for (;; ++p) {
    skipIgnored();
    if (p == end) break;
    if (isDigit(*p)) {
      if (digitCount < kSignificantDigits) {
        if (digitCount > 0 || *p != '0') {
          digits = digits * 10 + (*p - '0');
          ++digitCount;
        }
        if (hasPoint) --scale;
      } else if (!hasPoint) {
        ++scale;
      }
    } else if (*p == '.' && !hasPoint) {
      hasPoint = true;
    } else {
      break;
    }
  }

  bool hasExponentLetter = false;
  int exponent = 0;
  if (p < end && (isLetter(*p, 'e') || isLetter(*p, 'd'))) {
    hasExponentLetter = true;
    ++p;
    skipIgnored();
    bool exponentNegative = false;
    if (p < end && isSign(*p)) exponentNegative = *p++ == '-';
    int magnitude = 0;
    for (;; ++p) {
      skipIgnored();
      if (p == end || !isDigit(*p)) break;
      magnitude = std::min(magnitude * 10 + (*p - '0'), kLargestExponent);
    }
    exponent = exponentNegative ? -magnitude : magnitude;
  }

  if (!hasPoint && !hasExponentLetter && scale == 0) {
    setWhole(number, negative ? -static_cast<int64_t>(digits) : static_cast<int64_t>(digits));
  } else {
    setReal(number);
  }

  double magnitude = 0.0;
  const int magnitudeDigits = digitCount + scale + exponent;
  if (digits == 0 || magnitudeDigits < kSmallestMagnitudeDigits) {
    magnitude = 0.0;
  } else if (magnitudeDigits > kLargestMagnitudeDigits) {
    number.isTooLarge = true;
  } else if (scale + exponent == 0 && digits < (uint64_t{1} << 53)) {
    magnitude = static_cast<double>(digits);  // exact
  } else {
    magnitude = decimalToDouble(digits, scale + exponent);
  }
  number.value = negative ? -magnitude : magnitude;
  return p;
}

// After "&": "H" for base 16, "O" or any other byte (not consumed) for base
// 8; an optional sign; digits below the base. Returns where the scan
// stopped.
const unsigned char* scanRadix(const unsigned char* p, const unsigned char* end,
                               ScannedNumber& number) {
  int bitsPerDigit = 3;
  if (p < end && isLetter(*p, 'h')) {
    bitsPerDigit = 4;
    ++p;
  } else if (p < end && isLetter(*p, 'o')) {
    ++p;
  }
  bool negative = false;
  if (p < end && isSign(*p)) negative = *p++ == '-';

  const int base = 1 << bitsPerDigit;
  uint128 magnitude = 0;
  bool pastLimit = false;
  for (; p < end; ++p) {
    const int digit = hexDigitValue(*p);
    if (digit >= base) break;
    pastLimit |= (magnitude >> (128 - bitsPerDigit)) != 0;
    magnitude = (magnitude << bitsPerDigit) | static_cast<unsigned>(digit);
  }

  if (pastLimit) {
    setReal(number);
    number.isTooLarge = true;
  } else if (magnitude > UINT32_MAX) {
    // More than 32 bits: not a whole form, only a real value.
    setReal(number);
    const double value = roundToDouble(roundToSignificand64(magnitude, false, 0));
    number.value = negative ? -value : value;
  } else {
    int64_t value = static_cast<int64_t>(magnitude);
    const bool hasLongSuffix = p < end && *p == '&';
    if (!hasLongSuffix && value <= UINT16_MAX) value = static_cast<int16_t>(value);
    if (negative) value = -value;
    setWhole(number, value);
    number.value = static_cast<double>(value);  // exact: below 2^33
  }
  return p;
}

void checkSuffix(ScannedNumber& number, unsigned char suffix) {
  switch (suffix) {
    case '#':
    case '!':
      number.isRealForm = true;
      break;
    case '%':
      if (!number.isShortWhole) raiseRunTimeError(kTypeMismatch);
      break;
    case '&':
      if (number.isRealForm) raiseRunTimeError(kTypeMismatch);
      break;
    default:
      break;
  }
}

}  // namespace

ScannedNumber scanNumber(std::string_view rawText) {
  // The common minutes field, digits alone, by the quick path's digits:
  // without a sign, point, exponent or suffix it is a whole form below
  // 10^8, exact in every type. The text may end anywhere, so its bytes are
  // copied into a word of their own first.
  if (!rawText.empty() && rawText.size() <= kQuickTextBytes) {
    unsigned char bytes[kQuickTextBytes] = {};
    std::memcpy(bytes, rawText.data(), rawText.size());
    const int64_t digits = quickDigits(byte_masks::loadWord(bytes), rawText.size());
    if (digits >= 0) {
      ScannedNumber number;
      number.whole = static_cast<int32_t>(digits);
      number.value = static_cast<double>(digits);
      number.isShortWhole = digits <= INT16_MAX;
      return number;
    }
  }
  const auto* p = reinterpret_cast<const unsigned char*>(rawText.data());
  const auto* end = p + std::min(rawText.size(), kScannedTextBytes);
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\n')) ++p;
  ScannedNumber number;
  const unsigned char* stop =
      p < end && *p == '&' ? scanRadix(p + 1, end, number) : scanDecimal(p, end, number);
  if (stop < end) checkSuffix(number, *stop);
  return number;
}

int32_t numberToLong(const ScannedNumber& number) {
  if (number.isTooLarge) raiseRunTimeError(kOverflow);
  if (number.isWholeForm) return number.whole;
  // Rounds to nearest, ties to even: the rounding mode is never changed.
  const double rounded = std::nearbyint(number.value);
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) raiseRunTimeError(kOverflow);
  return static_cast<int32_t>(rounded);
}

float numberToSingle(const ScannedNumber& number) {
  if (number.isTooLarge || std::fabs(number.value) >= kSingleOverflow)
    raiseRunTimeError(kOverflow);
  // IEEE conversion, nearest, ties to even, subnormals included.
  return static_cast<float>(number.value);
}

}  // namespace quilmar
