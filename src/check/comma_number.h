// A number written with a comma, as a minutes field a spreadsheet saved in
// its locale's form: the comma separates thousands (1,234) or it is a
// decimal comma (38,5), and the digits around it tell which where they
// can. What quilmar does with the comma (it ends the field there) is its
// reader's to show; this names the number its writer meant.
#ifndef QUILMAR_CHECK_COMMA_NUMBER_H_
#define QUILMAR_CHECK_COMMA_NUMBER_H_

#include <optional>
#include <string>
#include <string_view>

namespace quilmar {

enum class CommaReading {
  kThousands,     // the commas separate groups of thousands
  kDecimalComma,  // the comma stands for a decimal point
  kEither,        // the digits fit both
};

struct CommaNumber {
  CommaReading reading;
  /// The number as quilmar reads a number, for each reading the digits
  /// allow (the other empty): "1234", "38.5".
  std::string asThousands;
  std::string asDecimal;
};

/// The readings of `text`, a sign, digits and commas, with a point after
/// them for thousands (1,234.5): nothing when it is no such number. Groups
/// of thousands follow a first group of one to three digits, not 0, with
/// three digits each. A single comma is a decimal comma when the digits
/// after it are not three, or those before it are no first group; it fits
/// both when they are three, except that three digits that do not end in
/// 0 make a thousands separator: a fraction of a minute is not written to
/// three places of its own (1,234), though a shorter one may be padded to
/// them (1,250 is 1250 or 1.25). The decimal reading drops a fraction's
/// trailing zeros.
std::optional<CommaNumber> commaNumber(std::string_view text);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_COMMA_NUMBER_H_
