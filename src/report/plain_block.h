// The plain records of a block, tallied a block at a time: the record
// loop's block step (record_loop.h). The usual records are read as a run
// of plain lines (PlainLineRun, textio/plain_line) and counted into the
// door table in one loop, with the bookkeeping whose answer cannot change
// within the run done once for it: the room test, the to-date (only the
// last record's), the texts the record holds, the end test. Exactly what
// the record loop gives one record at a time (readRecord, then addRecord
// or tallyPieceRecord, then the end test): a record whose counting could
// fail, or would change anything but the counts (a new door, a date of
// another length), ends the run and is left to that loop, so that every
// failure is raised from its usual place. A plain line's minutes are
// never negative: the quick path takes only digits and a point.
#ifndef QUILMAR_REPORT_PLAIN_BLOCK_H_
#define QUILMAR_REPORT_PLAIN_BLOCK_H_

#include <cstddef>
#include <cstdint>

#include "report/door_table.h"
#include "report/sum_change_by_parity.h"
#include "report/tracking_reader.h"
#include "report/tracking_record.h"

namespace quilmar {

/// What a reader that looks at records (quilmar-check) leaves out of a run
/// besides what every run leaves out.
struct PlainRunLimits {
  /// Whether a record whose minutes are not whole may be taken.
  bool minutesNotWhole = true;
  /// The room in use in the text storage stays below this after every
  /// record of the run: a line that could take it there ends the run.
  size_t storageBelow = SIZE_MAX;
};

/// What a run took: its records, how many of them have minutes that are
/// not whole, and where the last one starts (a file offset); its last
/// byte is the one before where the reader then stands, the line feed of
/// its CR LF. A run lies in one block, so its counts fit 32 bits, and the
/// whole fits two registers, in which it is returned: the step's loop then
/// keeps no pointer to it.
struct PlainRunTaken {
  uint32_t records = 0;
  uint32_t minutesNotWhole = 0;
  uint64_t lastStart = 0;
};

/// Takes the records from where the reader stands into the table, as the
/// record loop would one by one, while each is a plain line ending in CR
/// LF within the block, starts before `stop` (a file offset), has a date
/// as long as the to-date and a door the table knows, keeps the sums clear
/// of the range's ends, and is within `limits`. The end test after each
/// but the last would have been false, and after the last is the caller's;
/// the record's texts keep their bytes past it (keepTextsPastTheBlock).
/// No record taken leaves everything as it was, for the record loop's
/// steps.
PlainRunTaken tallyPlainRecords(TrackingReader& reader, TrackingRecord& record, DoorTable& table,
                                ReportTotals& totals, uint64_t stop,
                                const PlainRunLimits& limits = {});

/// The same for a piece (report/piece_reader): the runs counted as
/// tallyPieceRecord counts them, the minutes added to the rows
/// `doorMinutes` (by slot index) and `totalMinutes` as it adds them. The
/// caller counts the records taken.
PlainRunTaken tallyPlainRecordsOfPiece(TrackingReader& reader, TrackingRecord& record,
                                       DoorTable& table, ReportTotals& totals,
                                       SumChangeByParity* doorMinutes,
                                       SumChangeByParity& totalMinutes, uint64_t stop,
                                       const PlainRunLimits& limits = {});

}  // namespace quilmar

#endif  // QUILMAR_REPORT_PLAIN_BLOCK_H_
