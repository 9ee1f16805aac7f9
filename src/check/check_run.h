// The check's record loop: quilmar's record loop (report/record_loop.h)
// with the check's steps, which read each record as quilmar reads it and
// note on the way what in its bytes will not give the report its owner
// expects, add it to the table, and test for the end. The check in turn
// runs it from where it stands; the check of a piece runs it on the
// piece, with its records tallied as quilmar's piece reader tallies them.
// Both take the plain records of a block at once, in quilmar's block step,
// and read every record with something to tell on its own.
#ifndef QUILMAR_CHECK_CHECK_RUN_H_
#define QUILMAR_CHECK_CHECK_RUN_H_

#include <cstdint>

#include "check/check_state.h"
#include "report/piece_reader.h"

namespace quilmar {

/// Reads the first record field by field, its minutes as a whole number,
/// and starts the table with it, as quilmar does.
void checkFirstRecord(CheckRun& run);

/// The check in turn from where it stands, between two records, while the
/// next record starts before `stop` (kNoPieceLimit: to the end). True when
/// the end test found the end.
bool checkInTurnBefore(CheckRun& run, uint64_t stop);

/// The check of a piece whose reading has started (startPiece) and whose
/// check starts at its start: its records up to `tally.stop`, each
/// tallied into `tally`. True when the end test found the end.
bool checkPieceRecords(CheckRun& run, PieceTally& tally);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_CHECK_RUN_H_
