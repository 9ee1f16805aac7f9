// A double quote inside a quoted field, doubled as a spreadsheet writes it
// ("The ""Pit"" BBS") or bare ("The "Pit" BBS"): quilmar knows no doubled
// quotes, so its field ends at the first quote inside, where the author's
// field goes on. Found where the reader's field ends before the author's:
// a quoted field that the reader ends at a quote with more of the field
// after it. The rest of the line, read as further fields, follows from it
// and is counted under it.
#ifndef QUILMAR_CHECK_INNER_QUOTE_H_
#define QUILMAR_CHECK_INNER_QUOTE_H_

#include <string>
#include <string_view>

#include "check/check_state.h"

namespace quilmar {

/// A quoted field as its author wrote it, from its opening quote: it runs
/// to the last quote before the comma or the line end that ends it, a
/// doubled quote inside standing for one.
struct AuthorsField {
  std::string text;
  /// Whether its inner quotes are doubled.
  bool doubled = false;
  /// Whether it holds a comma, which only its quotes keep inside it.
  bool comma = false;
};
AuthorsField authorsQuotedField(std::string_view fromQuote);

/// After text field `field` of a record in place, which the reader read
/// as a quoted string ending at a quote with the next field right after
/// it (FieldEnd::kNextField): tells the quote inside it.
void noteInnerQuote(CheckRun& run, int field);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_INNER_QUOTE_H_
