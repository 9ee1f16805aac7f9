// Number fields: what the text of a field means as a number, and that number
// taken as a signed 32-bit whole number or as a single-precision real.
#ifndef QUILMAR_TEXTIO_NUMBER_SCAN_H_
#define QUILMAR_TEXTIO_NUMBER_SCAN_H_

#include <cstdint>
#include <string_view>

namespace quilmar {

/// Only this many leading bytes of a field's text are looked at.
inline constexpr size_t kScannedTextBytes = 255;

/// Significant decimal digits that count; later ones only shift the point.
inline constexpr int kSignificantDigits = 18;

/// An exponent's magnitude stops growing here.
inline constexpr int kLargestExponent = 32767;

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

/// Scans the number at the start of a field's raw text. Anything after the
/// number is ignored and a text without digits is 0; a "%" or "&" suffix
/// the number does not fit raises 13, "Type mismatch".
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
