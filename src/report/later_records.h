// The records after the first: read one after another by the one-pass
// reader, or, for a regular file large enough, in pieces on every
// processor, joined in file order into exactly what the one-pass reader
// gives.
#ifndef QUILMAR_REPORT_LATER_RECORDS_H_
#define QUILMAR_REPORT_LATER_RECORDS_H_

#include "report/door_table.h"
#include "report/piece_settings.h"
#include "report/tracking_reader.h"
#include "report/tracking_record.h"

namespace quilmar {

/// Reads every record after the first, from the reader's position, into
/// the table that the first record started, as the one-pass reader does:
/// a record, added to the table, then the end test, until it finds the
/// end. Raises the first failure in file order, from the place the one-
/// pass reader raises it. `settings` say whether and how pieces are read.
void tallyLaterRecords(TrackingReader& reader, TrackingRecord& record, DoorTable& table,
                       ReportTotals& totals, const PieceSettings& settings = PieceSettings());

}  // namespace quilmar

#endif  // QUILMAR_REPORT_LATER_RECORDS_H_
