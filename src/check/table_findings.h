// What only quilmar's door table tells: what the rounding of minutes that
// are not whole adds, where each door is named first, door names alike,
// counts, sizes and totals near what quilmar can hold, and a total that
// the report's shares cannot divide by.
#ifndef QUILMAR_CHECK_TABLE_FINDINGS_H_
#define QUILMAR_CHECK_TABLE_FINDINGS_H_

#include <cstddef>
#include <cstdint>

#include "check/check_state.h"
#include "textio/text_storage.h"

namespace quilmar {

/// Texts in the storage from this much on are near its end.
inline constexpr size_t kStorageNearFull = kTextStorageBytes * 9 / 10;

/// The sums that the record just read adds its minutes to, before it is
/// added: its door's slot (0 for a new door) and minutes, and the total.
struct SumsBefore {
  int slot = 0;
  int32_t door = 0;
  int32_t total = 0;
};
SumsBefore sumsBefore(const CheckRun& run);

/// After the record's minutes, which are not whole, were added: what the
/// rounding added to its door and to the total.
void noteRounding(CheckRun& run, const SumsBefore& before);

/// Where the door name new to the table in slot `slot` first stands.
void noteDoorPlace(CheckRun& run, int slot);

/// Door names, each against the ones named before it, in the order the
/// table took them: the same whether the table was filled record by
/// record or piece by piece.
void noteDoorNames(CheckRun& run);

/// Counts, sizes and (for a file read to its end) totals near quilmar's
/// limits, where quilmar does not fail on them (`error`, 0 for none).
void noteLimits(CheckRun& run, bool complete, uint16_t error);

/// The minutes add up to 0: the report fails on its first share.
void noteZeroTotal(CheckRun& run);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_TABLE_FINDINGS_H_
