// What only quilmar's door table tells: the record added to it (what the
// rounding of minutes that are not whole adds), door names alike, and
// counts, sizes and totals near what quilmar can hold.
#ifndef QUILMAR_CHECK_TABLE_FINDINGS_H_
#define QUILMAR_CHECK_TABLE_FINDINGS_H_

#include <cstdint>
#include <string>

#include "check/check_run.h"

namespace quilmar {

/// Adds the record just read to the table, as quilmar does, with what the
/// rounding of its minutes adds.
void addToTable(CheckRun& run);

/// Door names, each against the ones named before it, in the order the
/// table took them: the same whether the table was filled record by
/// record or piece by piece.
void noteDoorNames(CheckRun& run);

/// Counts, sizes and (for a file read to its end) totals near quilmar's
/// limits.
void noteLimits(CheckRun& run, bool complete);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_TABLE_FINDINGS_H_
