// The minutes of a record: what quilmar counts for a minutes field that is
// empty, in quotes or no plain number, what the rounding of the first
// record's minutes does, negative minutes, and two records on one line.
#ifndef QUILMAR_CHECK_MINUTES_FINDINGS_H_
#define QUILMAR_CHECK_MINUTES_FINDINGS_H_

#include <cstdint>
#include <string_view>

#include "check/check_state.h"
#include "check/field_bytes.h"
#include "check/minutes_text.h"

namespace quilmar {

/// The finding on the text of a minutes field at `at` that is no number
/// as written (`form`); `value` is what the reader made of it.
void noteMinutesForm(CheckRun& run, MinutesForm form, std::string_view text, uint64_t offset,
                     EditorPosition at, double value);

/// Findings on the text of a minutes field at `at`: none for the usual
/// number, so that every record can ask in line.
inline void noteMinutesText(CheckRun& run, std::string_view text, uint64_t offset,
                            EditorPosition at, double value) {
  const MinutesForm form = minutesForm(text);
  if (form != MinutesForm::kWhole && form != MinutesForm::kDecimal) [[unlikely]]
    noteMinutesForm(run, form, text, offset, at, value);
}

/// After the minutes field of a record read field by field: how it ended
/// (a sixth field, minutes that end at a blank, a comma inside a number,
/// the next record's date right after them) and, in a record in place,
/// what its text, its sign and the first record's rounding make of it.
void afterMinutes(CheckRun& run, const FieldFacts& facts, bool first);

/// Once the records are read (and the report foretold, `reportWritten`):
/// what the negative minutes shown make of their door.
void tellNegativeMinutes(CheckRun& run, bool reportWritten);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_MINUTES_FINDINGS_H_
