// The records after the first: read one after another by the one-pass
// reader, or, for a regular file large enough, in pieces on every
// processor, joined in file order into exactly what the one-pass reader
// gives.
#ifndef QUILMAR_REPORT_PIECE_JOIN_H_
#define QUILMAR_REPORT_PIECE_JOIN_H_

#include <cstddef>
#include <cstdint>

#include "report/door_table.h"
#include "report/tracking_reader.h"

namespace quilmar {

/// How the records after the first are read. The one-pass reader is the
/// reference; tests turn the pieces off to hold the two against each
/// other, and make pieces tiny to put their edges anywhere.
struct PieceReading {
  bool usePieces = true;
  /// Files with no more than this many bytes after the first record are
  /// read in one pass: below it the threads cost more than they save.
  uint64_t smallestFile = 256 * 1024;
  /// Bytes per piece; 0 chooses from the file's size and the threads.
  uint64_t pieceBytes = 0;
  /// Threads that read pieces; 0 takes one per processor available, and
  /// with one processor the file is read in one pass.
  int threads = 0;
};

/// The way of reading for every run in this process.
PieceReading& pieceReading();

/// What the last reading in pieces did, for tests and measurements.
struct PieceJoinCounts {
  uint64_t pieces = 0;
  /// Pieces whose tally the join took.
  uint64_t joined = 0;
  /// Pieces the join read again in turn, from where the pieces before left
  /// off, because it could not prove their tally.
  uint64_t reread = 0;
};
PieceJoinCounts& lastPieceJoin();

/// Reads every record after the first, from the reader's position, into
/// the table that the first record started, as the one-pass reader does:
/// a record, added to the table, then the end test, until it finds the
/// end. Raises the first failure in file order, from the place the one-
/// pass reader raises it.
void tallyLaterRecords(TrackingReader& reader, TrackingRecord& record, DoorTable& table,
                       ReportTotals& totals);

}  // namespace quilmar

#endif  // QUILMAR_REPORT_PIECE_JOIN_H_
