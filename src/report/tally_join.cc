#include "report/tally_join.h"

#include "report/sum_change_by_parity.h"
#include "textio/text_storage.h"

namespace quilmar {

// The one-pass reader, from the run's state here, would read the piece's
// records as the piece did (it started where they start), and:
// - would not run out of text storage: the piece assumed no less in use
//   than the run holds (see readPiece);
// - would give each door the slot the piece's order of first names gives,
//   and raise 9 exactly when the names new to the run do not fit;
// - would add each record's minutes to its door's sum and to the total in
//   the same order as the piece. Each sum that a row of additions starts
//   from is whole, and for a whole sum w = 2j + q every addition gives
//   2j + addMinutes(q, v): so the piece's row, summed up for both
//   parities of its start (SumChangeByParity), gives the one-pass sum
//   after every addition for the run's actual start, exactly, whatever
//   the values (halves, singles just off a half, magnitudes of 2^31 and
//   more). The one-pass reader raises 6 exactly when one of those sums
//   leaves the signed 32-bit range, which the lowest and highest change
//   tell; then the piece is not taken, and the one-pass reader raises 6
//   from its own place when it reads the piece in turn.
bool joinTally(const PieceTally& tally, TrackingRecord& record, DoorTable& table,
               ReportTotals& totals, JoinScratch& scratch) {
  if (textStorageInUse() > tally.assumedInUse) return false;
  const size_t doors = tally.doors.size();
  scratch.slots.resize(doors);
  scratch.sums.resize(doors);
  int newDoors = 0;
  for (size_t i = 0; i < doors; ++i) {
    const int slot = findDoor(table, tally.doors[i].name);
    scratch.slots[i] = slot;
    newDoors += slot == 0;
    const int32_t start = slot == 0 ? 0 : table.minutes[slot - 1];
    if (!applyChange(tally.doors[i].minutes, start, scratch.sums[i])) return false;
  }
  if (table.count + newDoors > kDoorSlots) return false;
  int32_t totalMinutes;
  if (!applyChange(tally.totalMinutes, totals.totalMinutes, totalMinutes)) return false;

  // New names first: each fits, as the piece's own did (see readPiece).
  for (size_t i = 0; i < doors; ++i) {
    const int index = scratch.slots[i] != 0 ? scratch.slots[i] - 1
                                            : appendDoor(table, tally.doors[i].name);
    table.runs[index] =
        static_cast<int32_t>(static_cast<uint32_t>(table.runs[index]) + tally.doors[i].runs);
    table.minutes[index] = scratch.sums[i];
  }
  totals.totalRuns = static_cast<int32_t>(static_cast<uint32_t>(totals.totalRuns) + tally.records);
  totals.totalMinutes = totalMinutes;
  if (tally.records != 0) {
    // The last record's texts and the to-date now hold their room, as
    // after the one-pass reader's last record of the piece.
    const size_t heldBefore = record.room + storedTextSize(totals.toDate.size());
    for (int i = 0; i < kRecordTexts; ++i) {
      record.spelledOut[i] = tally.lastTexts[i];
      record.text[i] = record.spelledOut[i];
    }
    record.viewsBlock = false;
    record.room = tally.lastRoom;
    totals.toDate = tally.lastTexts[kDate];
    replaceTextsThatFit(heldBefore, tally.lastRoom + storedTextSize(totals.toDate.size()));
  }
  return true;
}

}  // namespace quilmar
