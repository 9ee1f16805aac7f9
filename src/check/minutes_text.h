// How the text of a minutes field reads to the person who wrote it: a whole
// number, a decimal one, or something the field reader will count as a
// number it does not look like.
#ifndef QUILMAR_CHECK_MINUTES_TEXT_H_
#define QUILMAR_CHECK_MINUTES_TEXT_H_

#include <cstddef>
#include <string_view>

namespace quilmar {

enum class MinutesForm {
  kWhole,     // digits, with a sign or not
  kDecimal,   // digits with a point
  kEmpty,     // nothing at all
  kQuoted,    // in double quotes, which a number field does not know
  kNoNumber,  // anything else: n/a, 12min, 1E2, &H10
};

/// The form of `text`, a minutes field from its first byte other than a
/// blank up to the byte that ends it. Asked of every record's minutes, so
/// it is in line.
inline MinutesForm minutesForm(std::string_view text) {
  if (text.empty()) return MinutesForm::kEmpty;
  if (text[0] == '"') return MinutesForm::kQuoted;
  size_t i = text[0] == '+' || text[0] == '-' ? 1 : 0;
  int digits = 0, points = 0;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') ++digits;
    else if (text[i] == '.') ++points;
    else return MinutesForm::kNoNumber;
  }
  if (digits == 0 || points > 1) return MinutesForm::kNoNumber;
  return points == 0 ? MinutesForm::kWhole : MinutesForm::kDecimal;
}

}  // namespace quilmar

#endif  // QUILMAR_CHECK_MINUTES_TEXT_H_
