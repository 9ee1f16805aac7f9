// The records after the first: read one after another by the one-pass
// reader, or, for a regular file large enough, in pieces on every
// processor, joined in file order into exactly what the one-pass reader
// gives.
#ifndef QUILMAR_REPORT_PIECE_JOIN_H_
#define QUILMAR_REPORT_PIECE_JOIN_H_

#include <cstddef>
#include <cstdint>

#include <string>
#include <vector>

#include "report/door_table.h"
#include "report/piece_reader.h"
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

/// Pieces cut the bytes after the first record, [first, size), at nominal
/// offsets pieceBytes apart; each starts at the first record start its
/// nominal offset guesses (pieceStartFrom).
struct PiecePlan {
  uint64_t first = 0;
  uint64_t size = 0;
  uint64_t pieceBytes = 0;
  uint64_t count = 0;
  int threads = 0;
};

/// Whether the records after the first, from where `reader` stands, are
/// read in pieces (pieceReading, the file's kind and size), and how.
bool planPieces(const FieldReader& reader, PiecePlan& plan);

/// Pieces read ahead of the join per thread: a thread that the system
/// holds back a while (another program's turn) does not stop the others
/// at once.
inline constexpr uint64_t kPiecesAheadPerThread = 4;

/// Where piece k starts and stops (tally.start, tally.stop) and the limit
/// of what it may read. False when the bytes that tell could not be read:
/// the tally is then incomplete, from the nominal start to the file's end,
/// and the join reads it in turn.
bool placePiece(const InputFile& file, const PiecePlan& plan, uint64_t k, PieceTally& tally,
                uint64_t& limit);

/// What a piece read now may assume in use in the text storage at its
/// start (PieceTally::assumedInUse): the run's room in use and some for
/// the names still to come from the pieces before it.
size_t assumedInUseAhead();

/// Scratch room of the join, kept from one piece to the next.
struct JoinScratch {
  std::vector<int> slots;      // the run's slot of each door of the piece, 0 for none
  std::vector<int32_t> sums;   // each door's minutes after the piece
};

/// Takes a piece's tally into the table when it is what the one-pass
/// reader would have made of the piece from here, given that the tally is
/// complete and the piece started where the records before it ended (the
/// caller's tests): it assumed no less room in use than the run holds now,
/// brings no door beyond the last slot and no minutes sum out of range.
/// Returns false, having changed nothing, when it cannot prove that.
bool joinPiece(const PieceTally& tally, TrackingRecord& record, DoorTable& table,
               ReportTotals& totals, JoinScratch& scratch);

/// Reads every record after the first, from the reader's position, into
/// the table that the first record started, as the one-pass reader does:
/// a record, added to the table, then the end test, until it finds the
/// end. Raises the first failure in file order, from the place the one-
/// pass reader raises it.
void tallyLaterRecords(TrackingReader& reader, TrackingRecord& record, DoorTable& table,
                       ReportTotals& totals);

}  // namespace quilmar

#endif  // QUILMAR_REPORT_PIECE_JOIN_H_
