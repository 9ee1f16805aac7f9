// Where the pieces of a file are: whether the records after the first are
// read in pieces at all, how many and how large, and where each piece
// starts and stops.
#ifndef QUILMAR_REPORT_PIECE_PLAN_H_
#define QUILMAR_REPORT_PIECE_PLAN_H_

#include <cstddef>
#include <cstdint>

#include "report/piece_reader.h"
#include "report/piece_settings.h"
#include "textio/field_reader.h"
#include "textio/file_services.h"

namespace quilmar {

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

/// Bytes from a nominal start searched for a line end to start a piece
/// at. A file whose lines are longer (one line of records, a hole of
/// zeros) is read in one pass from where the search fails, instead of
/// being searched and read twice.
inline constexpr uint64_t kLineEndSearchBytes = 64 * 1024;

/// No line end within kLineEndSearchBytes of a nominal start.
inline constexpr uint64_t kNoPieceStart = UINT64_MAX;

/// The two bytes a piece starts after: a carriage return and a line feed,
/// the usual end of a record.
inline constexpr unsigned char kPieceStartsAfter[2] = {'\r', '\n'};

/// The offset where a piece whose nominal start is `from` starts: the
/// first at or after `from` that follows kPieceStartsAfter, the usual end
/// of a record, looked for before `bound` (the next
/// nominal start). `bound` when there is none there, unless the search
/// stopped kLineEndSearchBytes short of `bound`: then kNoPieceStart.
/// Reads the bytes of `file` at their offsets; raises 75 when a read
/// fails.
uint64_t pieceStartFrom(const InputFile& file, uint64_t from, uint64_t bound);

/// Whether the records after the first, from where `reader` stands, are
/// read in pieces (the settings, the file's kind and size, a line end
/// where the second piece would start), and how.
bool planPieces(const FieldReader& reader, const PieceSettings& settings, PiecePlan& plan);

/// Pieces read ahead of the join per thread: a thread that the system
/// holds back a while (another program's turn) does not stop the others
/// at once.
inline constexpr uint64_t kPiecesAheadPerThread = 4;

/// Piece k before it is read: from its nominal start to the file's end,
/// incomplete, which the join reads in turn.
void markUnread(const PiecePlan& plan, uint64_t k, PieceTally& tally);

/// Where piece k starts and stops (tally.start, tally.stop) and the limit
/// of what it may read. False, with the tally as markUnread leaves it,
/// when the bytes that tell could not be read or hold no line end to start
/// at.
bool placePiece(const InputFile& file, const PiecePlan& plan, uint64_t k, PieceTally& tally,
                uint64_t& limit);

/// What a piece read now may assume in use in the text storage at its
/// start (PieceTally::assumedInUse): the run's room in use and some for
/// the names still to come from the pieces before it.
size_t assumedInUseAhead();

}  // namespace quilmar

#endif  // QUILMAR_REPORT_PIECE_PLAN_H_
