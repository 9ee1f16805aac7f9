// How a run reads the records after the first: in one pass, or in pieces
// on every processor. The one-pass reader is the reference; tests turn the
// pieces off to hold the two against each other, and make pieces tiny to
// put their edges anywhere. The settings are a parameter of each reading,
// never a switch of the process.
#ifndef QUILMAR_REPORT_PIECE_SETTINGS_H_
#define QUILMAR_REPORT_PIECE_SETTINGS_H_

#include <cstdint>

namespace quilmar {

/// What one reading in pieces did, for tests and measurements.
struct PieceCounts {
  uint64_t pieces = 0;
  /// Threads that read pieces; 0 when none could be started (or none was
  /// asked for) and the records were read in one pass.
  int threadsStarted = 0;
  /// Pieces the join took as read.
  uint64_t joined = 0;
  /// Pieces the join read again in turn, from where the pieces before
  /// left off, because it could not take them as read.
  uint64_t reread = 0;
  /// Whether the join stopped the threads and read on in one pass to the
  /// end: pieces read in turn one after another, a piece read in turn to
  /// the file's end, or a thread that could not go on.
  bool onePassToTheEnd = false;
};

struct PieceSettings {
  bool usePieces = true;
  /// Files with no more than this many bytes after the first record are
  /// read in one pass: below it the threads cost more than they save.
  uint64_t smallestFile = 256 * 1024;
  /// Bytes per piece; 0 chooses from the file's size and the threads.
  uint64_t pieceBytes = 0;
  /// Threads that read pieces; 0 takes one per processor available, and
  /// with one processor the file is read in one pass.
  int threads = 0;
  /// Where to tell what the reading did; nothing when null.
  PieceCounts* counts = nullptr;
};

}  // namespace quilmar

#endif  // QUILMAR_REPORT_PIECE_SETTINGS_H_
