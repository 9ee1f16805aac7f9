// Taking a piece's tally into the run's door table and totals: the one
// step of the join that decides whether what a piece made of its records
// on its own is what the one-pass reader would have made of them.
#ifndef QUILMAR_REPORT_TALLY_JOIN_H_
#define QUILMAR_REPORT_TALLY_JOIN_H_

#include <cstdint>
#include <vector>

#include "report/door_table.h"
#include "report/piece_reader.h"
#include "report/tracking_record.h"

namespace quilmar {

/// Scratch room of the join, kept from one piece to the next.
struct JoinScratch {
  std::vector<int> slots;      // the run's slot of each door of the piece, 0 for none
  std::vector<int32_t> sums;   // each door's minutes after the piece
};

/// Takes a piece's tally into the table when it is what the one-pass
/// reader would have made of the piece from here, given that the tally is
/// complete and the piece started where the records before it ended (the
/// caller's tests). Returns false, having changed nothing, when it cannot
/// prove that.
bool joinTally(const PieceTally& tally, TrackingRecord& record, DoorTable& table,
               ReportTotals& totals, JoinScratch& scratch);

}  // namespace quilmar

#endif  // QUILMAR_REPORT_TALLY_JOIN_H_
