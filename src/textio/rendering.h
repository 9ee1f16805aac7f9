// Number and template rendering: the text that the report's numbers, names
// and blank runs become. Every byte is fixed, so every step here is exact
// integer or digit-string work; no floating-point printing is involved.
#ifndef QUILMAR_TEXTIO_RENDERING_H_
#define QUILMAR_TEXTIO_RENDERING_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quilmar {

/// A number as the numeric templates see it: (-1 if negative) times the
/// integer written by `digits`, times 10^exponent. `digits` has no leading
/// zero; a zero of either sign is {false, "0", 0}.
struct DigitForm {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

/// The exact digits of a whole number, exponent 0. The magnitude of
/// -2147483648 is 2147483648.
DigitForm digitFormOf(int32_t value);

/// The exact decimal value of a single-precision number (not of the text it
/// was read from) to 16 significant digits, the 16th rounded half up by
/// everything after it, trailing zeros dropped. Raises 6, "Overflow", for
/// an infinity or not-a-number, which no caller is meant to hold.
DigitForm digitFormOf(float value);

/// A run of `count` blanks, so that report columns line up. Raises 5,
/// "Illegal function call", for a negative count.
std::string spaces(int16_t count);

/// A whole number written without a template: a blank or a minus sign, the
/// digits, one blank (0 gives " 0 ", -45 gives "-45 ").
std::string formatNumber(int32_t value);

/// The width of a string template ("\", k blanks, "\"): the k + 2 bytes
/// it writes; 0 for any other text.
constexpr size_t stringFieldWidth(std::string_view templateText) {
  if (templateText.size() < 2 || templateText.front() != '\\' || templateText.back() != '\\')
    return 0;
  for (char c : templateText.substr(1, templateText.size() - 2))
    if (c != ' ') return 0;
  return templateText.size();
}

/// `text` through a string template: left-aligned in its stringFieldWidth,
/// padded with blanks or cut to that width. Raises 13, "Type
/// mismatch", for a numeric template, and 5, "Illegal function call", for a
/// template that is neither kind of field.
std::string formatUsing(std::string_view templateText, std::string_view text);

/// A number through a numeric template ("#" and "," before an optional
/// ".", "#" after it): right-aligned, rounded half away from zero to the
/// template's decimals; a number too wide for the field is marked with a
/// leading "%" and, when still wider, written in exponential form. Raises
/// 13, "Type mismatch", for a string template, and 5, "Illegal function
/// call", for a template that is neither kind of field.
std::string formatUsing(std::string_view templateText, int32_t value);
std::string formatUsing(std::string_view templateText, float value);

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_RENDERING_H_
