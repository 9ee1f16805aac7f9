#include "textio/rendering.h"

#include <bit>
#include <cstdlib>

#include "textio/run_time_error.h"
#include "textio/wide_uint.h"

namespace quilmar {

namespace {

/// A digit string shortened to its first `keep` digits by the one carrying
/// rule that every rounding here uses: the first dropped digit decides,
/// 5 or more adds one to the last kept digit. Because the kept part is
/// always a prefix of the exact digits, this is exactly "round half up" on
/// the magnitude; no digit beyond the first dropped one can change it.
struct RoundedDigits {
  std::string kept;
  /// Every kept digit was 9 and a carry came in: `kept` is "1" and zeros,
  /// one digit longer than asked, and the value gained a digit.
  bool lengthened = false;
};

RoundedDigits roundDigits(std::string_view digits, int keep) {
  const int length = static_cast<int>(digits.size());
  if (keep >= length) {
    // Nothing dropped: the missing places are zeros.
    return {std::string(digits) + std::string(keep - length, '0'), false};
  }
  if (keep <= 0) {
    // The value lies wholly below the last kept place. Its digit in the
    // place right after it is digits[0] when keep is 0, and a leading zero
    // when keep is negative, so only keep == 0 can round up to one unit.
    if (keep == 0 && digits[0] >= '5') return {"1", true};
    return {"", false};
  }
  RoundedDigits result{std::string(digits.substr(0, keep)), false};
  if (digits[keep] < '5') return result;
  for (int i = keep - 1; i >= 0; --i) {
    if (result.kept[i] != '9') {
      ++result.kept[i];
      return result;
    }
    result.kept[i] = '0';
  }
  result.kept.insert(result.kept.begin(), '1');
  result.lengthened = true;
  return result;
}

/// The significant digits of a one-field template, read from its text.
struct FieldTemplate {
  enum Kind { kString, kNumeric, kUnsupported };
  Kind kind = kUnsupported;
  /// String field: the bytes it occupies, the two backslashes included.
  int width = 0;
  /// Numeric field: positions before the point ("#" and "," alike),
  /// digits after it, and whether a "," asked for thousands separators.
  int positions = 0;
  int decimals = 0;
  bool thousands = false;
};

FieldTemplate parseTemplate(std::string_view text) {
  FieldTemplate field;
  if (!text.empty() && text.front() == '\\') {
    field.width = static_cast<int>(stringFieldWidth(text));
    if (field.width != 0) field.kind = FieldTemplate::kString;
    return field;
  }
  bool afterPoint = false;
  bool hasDigitPosition = false;
  for (char c : text) {
    if (c == '#') {
      if (afterPoint) {
        ++field.decimals;
      } else {
        ++field.positions;
        hasDigitPosition = true;
      }
    } else if (c == ',' && !afterPoint) {
      ++field.positions;
      field.thousands = true;
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
    } else {
      return field;
    }
  }
  if (hasDigitPosition) field.kind = FieldTemplate::kNumeric;
  return field;
}

/// Raises the error for a template that cannot take a value of the kind
/// given: 13 when it is a field of the other kind, 5 when it is no field.
[[noreturn]] void rejectTemplate(const FieldTemplate& field) {
  raiseRunTimeError(field.kind == FieldTemplate::kUnsupported
                        ? kIllegalFunctionCall
                        : kTypeMismatch);
}

/// `digits` with a "," between every group of three, counted from the end.
std::string withThousands(std::string_view digits) {
  std::string result;
  const size_t length = digits.size();
  for (size_t i = 0; i < length; ++i) {
    if (i > 0 && (length - i) % 3 == 0) result += ',';
    result += digits[i];
  }
  return result;
}

/// The "%" sign, the sign and the mantissa of `form` at (positions - 1) +
/// decimals significant digits, then "E" and a signed exponent of at least
/// two digits: the form for a number that even the widened field cannot
/// hold.
std::string renderExponential(const FieldTemplate& field,
                              const DigitForm& form) {
  const int mantissaIntegerDigits = field.positions - 1;
  const int significant = mantissaIntegerDigits + field.decimals;
  const RoundedDigits rounded = roundDigits(form.digits, significant);
  const int integerDigits = static_cast<int>(form.digits.size()) +
                            form.exponent + (rounded.lengthened ? 1 : 0);
  const int exponent = integerDigits - mantissaIntegerDigits;

  std::string result = "%";
  result += form.negative ? '-' : ' ';
  const std::string_view mantissa =
      std::string_view(rounded.kept).substr(0, significant > 0 ? significant : 0);
  if (field.decimals > 0 && mantissaIntegerDigits >= 0) {
    result += mantissa.substr(0, mantissaIntegerDigits);
    result += '.';
    result += mantissa.substr(mantissaIntegerDigits);
  } else {
    result += mantissa;
  }
  result += 'E';
  result += exponent >= 0 ? '+' : '-';
  const std::string exponentDigits = std::to_string(std::abs(exponent));
  if (exponentDigits.size() < 2) result += '0';
  result += exponentDigits;
  return result;
}

std::string renderNumeric(const FieldTemplate& field, const DigitForm& form) {
  const int decimals = field.decimals;
  const int integerDigits =
      static_cast<int>(form.digits.size()) + form.exponent;

  // The magnitude times 10^decimals, rounded half up to a whole number.
  std::string scaled = roundDigits(form.digits, integerDigits + decimals).kept;
  const size_t firstNonZero = scaled.find_first_not_of('0');
  scaled.erase(0, firstNonZero == std::string::npos ? scaled.size()
                                                    : firstNonZero);

  const int scaledLength = static_cast<int>(scaled.size());
  const int wholeDigits = scaledLength > decimals ? scaledLength - decimals : 0;
  std::string integerText = "0";
  if (wholeDigits > 0) {
    const std::string_view whole = std::string_view(scaled).substr(0, wholeDigits);
    integerText = field.thousands ? withThousands(whole) : std::string(whole);
  }
  std::string fractionText;
  if (decimals > 0) {
    fractionText = ".";
    fractionText += std::string(decimals - (scaledLength - wholeDigits), '0');
    fractionText += scaled.substr(wholeDigits);
  }

  const int length =
      static_cast<int>(integerText.size()) + (form.negative ? 1 : 0);
  if (length > field.positions + 4) return renderExponential(field, form);
  // Blank-padded when it fits, else marked with "%" and grown to the right.
  std::string result = length <= field.positions
                           ? std::string(field.positions - length, ' ')
                           : std::string("%");
  if (form.negative) result += '-';
  result.append(integerText).append(fractionText);
  return result;
}

std::string renderNumber(std::string_view templateText, const DigitForm& form) {
  const FieldTemplate field = parseTemplate(templateText);
  if (field.kind != FieldTemplate::kNumeric) rejectTemplate(field);
  return renderNumeric(field, form);
}

}  // namespace

DigitForm digitFormOf(int32_t value) {
  const int64_t wide = value;
  return {value < 0, std::to_string(wide < 0 ? -wide : wide), 0};
}

DigitForm digitFormOf(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const uint32_t biasedExponent = (bits >> 23) & 0xFF;
  const uint32_t fraction = bits & 0x7FFFFF;
  if (biasedExponent == 0xFF) raiseRunTimeError(kOverflow);
  const uint32_t significand =
      biasedExponent == 0 ? fraction : fraction | 0x800000;
  if (significand == 0) return {false, "0", 0};

  // value = significand * 2^binaryExponent exactly; for a negative binary
  // exponent that is (significand * 5^-binaryExponent) * 10^binaryExponent,
  // a whole number below 2^24 * 5^149 < 2^371, so WideUint holds it exactly.
  const int binaryExponent =
      static_cast<int>(biasedExponent == 0 ? 1 : biasedExponent) - 150;
  WideUint whole(significand);
  int exponent = 0;
  if (binaryExponent >= 0) {
    whole.shiftLeft(binaryExponent);  // below 2^128
  } else {
    for (int i = 0; i < -binaryExponent; ++i) whole.multiplySmall(5);
    exponent = binaryExponent;
  }

  std::string exact;
  while (!whole.isZero()) exact += static_cast<char>('0' + whole.divideSmall(10));
  std::string digits(exact.rbegin(), exact.rend());

  constexpr int kSignificantDigits = 16;
  if (static_cast<int>(digits.size()) > kSignificantDigits) {
    exponent += static_cast<int>(digits.size()) - kSignificantDigits;
    digits = roundDigits(digits, kSignificantDigits).kept;
  }
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  return {(bits >> 31) != 0, digits, exponent};
}

std::string spaces(int16_t count) {
  if (count < 0) raiseRunTimeError(kIllegalFunctionCall);
  return std::string(count, ' ');
}

std::string formatNumber(int32_t value) {
  const DigitForm form = digitFormOf(value);
  return (form.negative ? "-" : " ") + form.digits + " ";
}

std::string formatUsing(std::string_view templateText, std::string_view text) {
  const FieldTemplate field = parseTemplate(templateText);
  if (field.kind != FieldTemplate::kString) rejectTemplate(field);
  const size_t width = field.width;
  if (text.size() >= width) return std::string(text.substr(0, width));
  return std::string(text) + std::string(width - text.size(), ' ');
}

std::string formatUsing(std::string_view templateText, int32_t value) {
  return renderNumber(templateText, digitFormOf(value));
}

std::string formatUsing(std::string_view templateText, float value) {
  return renderNumber(templateText, digitFormOf(value));
}

}  // namespace quilmar
