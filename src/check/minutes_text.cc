/*
 * Sorts a minutes text by its bytes alone, in one pass that stops at the first byte no plain
 * number holds.
 */
#include "check/minutes_text.h"

namespace quilmar {

MinutesForm minutesForm(std::string_view text) {
  if (text.empty()) return MinutesForm::kEmpty;
  if (text[0] == '"') return MinutesForm::kQuoted;
  size_t i = text[0] == '+' || text[0] == '-' ? 1 : 0;
  int digits = 0, points = 0;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') ++digits;
    else if (text[i] == '.') ++points;
    else return MinutesForm::kNoNumber;
  }
  // A lone "-" or "." has no digit.
  if (digits == 0 || points > 1) return MinutesForm::kNoNumber;
  return points == 0 ? MinutesForm::kWhole : MinutesForm::kDecimal;
}

}  // namespace quilmar
