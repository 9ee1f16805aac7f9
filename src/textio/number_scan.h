// Number fields: what the text of a field means as a number, and that number
// taken as a signed 32-bit whole number or as a single-precision real. The
// way from text to number, in order: the quick path for the short plain
// number (quickNumber, here in line for the plain-line reader), the full
// scan (scanNumber: the same quick digits, then the decimal or radix
// scan, then the exact conversion), and the conversions to the two types.
#ifndef QUILMAR_TEXTIO_NUMBER_SCAN_H_
#define QUILMAR_TEXTIO_NUMBER_SCAN_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/byte_masks.h"

namespace quilmar {

/// Only this many leading bytes of a field's text are looked at.
inline constexpr size_t kScannedTextBytes = 255;

/// Significant decimal digits that count; later ones only shift the point.
inline constexpr int kSignificantDigits = 18;

/// An exponent's magnitude stops growing here.
inline constexpr int kLargestExponent = 32767;

/// Longest text the quick paths take: one word of bytes.
inline constexpr size_t kQuickTextBytes = 8;

/// The first `count` bytes of `word` (one to kQuickTextBytes, the first
/// byte lowest, as byte_masks::loadWord gives them) as a whole number when
/// they are all digits, else -1. The bytes past `count` change nothing.
[[gnu::always_inline]] inline int64_t quickDigits(uint64_t word, size_t count) {
  // The digits to the top of the word, the first one lowest, and zeros
  // ('0') before them: eight digits with the same value.
  const int padding = 8 * static_cast<int>(8 - count);
  word = (word << padding) | (0x3030303030303030u & ~(~uint64_t{0} << padding));
  // Every byte from '0' to '9': its high half is 3, and adding 6 leaves it
  // 3. A byte of 0xFA or more carries into the next, which has a high half
  // of F already.
  constexpr uint64_t kHighHalves = 0xF0F0F0F0F0F0F0F0u;
  if (((word & kHighHalves) | (((word + 0x0606060606060606u) & kHighHalves) >> 4)) !=
      0x3333333333333333u)
    return -1;
  // Pairs of digits, then fours, then all eight, each step exact: no
  // partial value exceeds its lane.
  word -= 0x3030303030303030u;
  word = word * 10 + (word >> 8);
  constexpr uint64_t kPairs = 0x000000FF000000FFu;
  word = (((word & kPairs) * (100 + (uint64_t{1000000} << 32))) +
          (((word >> 16) & kPairs) * (1 + (uint64_t{10000} << 32)))) >>
         32;
  return static_cast<uint32_t>(word);
}

namespace number_detail {
// Powers of ten that doubles hold exactly, for the quick path's division.
inline constexpr double kExactPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
}  // namespace number_detail

/// The quick path: a number field's raw text of one to kQuickTextBytes
/// bytes as readSingle takes it (numberToSingle of scanNumber), when it is
/// digits alone or digits with one point: true with `value` set, else
/// false. Reads kQuickTextBytes bytes, which must be readable; the bytes
/// after `length` change nothing.
///
/// Digits alone are a whole form below 10^8, exact in double precision, so
/// the one rounding is the one to single precision. With a point, the scan
/// forms D x 10^-k (D the digits, k those after the point) with a 64-bit
/// significand and rounds that to double and then to single precision. For
/// D < 10^7 and k <= 7 that is the single nearest to the exact value, which
/// a division of exact doubles followed by the conversion also gives: the
/// exact value is either a single or a midpoint between two, which every
/// step keeps exact, or it lies at least 2^-44 of its size away from every
/// midpoint (for a midpoint M of 25 significant bits, D - M x 10^k is a
/// non-zero integer, or a non-zero multiple of 5^k / 2^j for some j against
/// M < 2^25 x 2^-j), and none of the roundings on either way moves it by
/// 2^-52 of its size.
///
/// quickNumberForm tells the two forms apart as well: a value of digits
/// alone is a whole number, from 0 to below 10^8 (single precision keeps
/// it whole); one with a point lies from 0 to below 10^7.
enum class QuickForm { kNone, kDigits, kPoint };

[[gnu::always_inline]] inline QuickForm quickNumberForm(const unsigned char* rawText,
                                                        size_t length, float& value) {
  if (length - 1 >= kQuickTextBytes) return QuickForm::kNone;
  // One or two digits, the usual minutes, digit by digit: the same whole
  // number as the word's way below, in fewer steps.
  if (length <= 2) [[likely]] {
    const unsigned first = rawText[0] - unsigned{'0'};
    const unsigned second = rawText[1] - unsigned{'0'};
    if (first < 10 && (length == 1 || second < 10)) {
      value = static_cast<float>(length == 1 ? first : 10 * first + second);
      return QuickForm::kDigits;
    }
  }
  const uint64_t word = byte_masks::loadWord(rawText);
  const int64_t digits = quickDigits(word, length);
  if (digits >= 0) [[likely]] {
    value = static_cast<float>(digits);
    return QuickForm::kDigits;
  }
  const uint64_t inText = length == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * length)) - 1;
  const uint64_t points = byte_masks::bytesEqual(word, '.') & inText;
  if (length < 2 || points == 0) return QuickForm::kNone;
  // The point taken out: the bytes after it move down one, and a second
  // point among them fails the digits.
  const int pointAt = std::countr_zero(points) / 8;
  const uint64_t before = (uint64_t{1} << (8 * pointAt)) - 1;
  const int64_t decimals = quickDigits((word & before) | ((word >> 8) & ~before), length - 1);
  if (decimals < 0) return QuickForm::kNone;
  value = static_cast<float>(static_cast<double>(decimals) /
                             number_detail::kExactPowersOfTen[length - 1 -
                                                              static_cast<size_t>(pointAt)]);
  return QuickForm::kPoint;
}

[[gnu::always_inline]] inline bool quickNumber(const unsigned char* rawText, size_t length,
                                               float& value) {
  return quickNumberForm(rawText, length, value) != QuickForm::kNone;
}

/// A field's text as a number.
struct ScannedNumber {
  /// The value in double precision, with its sign. Exact to the scan's
  /// rounding for every magnitude from 2^-150 to below 2^128, the magnitudes
  /// a conversion can tell apart; smaller ones scan as a zero of their sign,
  /// larger ones may instead be marked `isTooLarge`.
  double value = 0.0;
  /// The value as a signed 32-bit number, exact; meaningful for a whole form.
  int32_t whole = 0;
  /// No point and no exponent letter, and the value lies within the signed
  /// 32-bit range.
  bool isWholeForm = true;
  /// A point, an exponent letter, a "#" or "!" suffix, or a value that is
  /// not a whole form.
  bool isRealForm = false;
  /// A whole form within -32768 to 32767, the only kind a "%" suffix fits.
  bool isShortWhole = true;
  /// A magnitude of 2^128 or more: past single precision and the 32-bit
  /// range alike, so both conversions fail whatever `value` holds.
  bool isTooLarge = false;
};

/// The full scan: the number at the start of a field's raw text. Anything
/// after the number is ignored and a text without digits is 0; a "%" or "&"
/// suffix the number does not fit raises 13, "Type mismatch".
ScannedNumber scanNumber(std::string_view rawText);

/// The number as a signed 32-bit whole number: a whole form as it is, any
/// other value rounded to the nearest, ties to even. Raises 6, "Overflow",
/// outside the signed 32-bit range.
int32_t numberToLong(const ScannedNumber& number);

/// The number rounded to single precision, nearest, ties to even. Raises 6,
/// "Overflow", when that overflows; a value too small underflows silently
/// to a subnormal or zero.
float numberToSingle(const ScannedNumber& number);

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_NUMBER_SCAN_H_
