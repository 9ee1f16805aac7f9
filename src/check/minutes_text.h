// How the text of a minutes field reads to the person who wrote it: a whole
// number, a decimal one, or something the field reader will count as a
// number it does not look like.
#ifndef QUILMAR_CHECK_MINUTES_TEXT_H_
#define QUILMAR_CHECK_MINUTES_TEXT_H_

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
/// blank up to the byte that ends it.
MinutesForm minutesForm(std::string_view text);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_MINUTES_TEXT_H_
