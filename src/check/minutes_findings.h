// The minutes of a record: what quilmar counts for a minutes field that is
// empty, in quotes or no plain number, and what the rounding of the first
// record's minutes does.
#ifndef QUILMAR_CHECK_MINUTES_FINDINGS_H_
#define QUILMAR_CHECK_MINUTES_FINDINGS_H_

#include <cstdint>
#include <string_view>

#include "check/check_state.h"
#include "check/field_bytes.h"

namespace quilmar {

/// Findings on the text of a minutes field at `at`; `value` is what the
/// reader made of it.
void noteMinutesText(CheckRun& run, std::string_view text, uint64_t offset, EditorPosition at,
                     double value);

/// After the minutes field of a record read field by field: how it ended
/// (a sixth field, minutes that end at a blank) and, in a record in place,
/// what its text and the first record's rounding make of it.
void afterMinutes(CheckRun& run, const FieldFacts& facts, bool first);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_MINUTES_FINDINGS_H_
