// One piece of a regular tracking file, read on a thread of its own on the
// guess that a record starts where the piece starts, and tallied so that
// its doors, runs and minutes can join the run's table later, once the
// pieces before it are known.
#ifndef QUILMAR_REPORT_PIECE_READER_H_
#define QUILMAR_REPORT_PIECE_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "report/door_table.h"
#include "report/plain_block.h"
#include "report/sum_change_by_parity.h"
#include "report/tracking_reader.h"
#include "textio/field_reader.h"

namespace quilmar {

/// A door as one piece saw it: its runs and minutes there.
struct PieceDoor {
  std::string name;
  uint32_t runs = 0;
  SumChangeByParity minutes;
};

/// What reading a piece found. A piece is read from `start` record by
/// record, the end test after each, until a record ends at or after
/// `stop` (where the next piece starts) or the test finds the end.
struct PieceTally {
  uint64_t start = 0;
  uint64_t stop = 0;
  /// Where the last record read ended; `start` when none was read.
  uint64_t end = 0;
  /// Whether the end test found the end after the last record.
  bool ended = false;
  /// False when the reading failed or ran past what the piece may read:
  /// the tally then says nothing, and the piece is read again in turn.
  bool complete = false;
  /// The room in use in the text storage that the reading assumed when
  /// it started: the tally holds for a run whose storage holds no more
  /// where the piece starts, since then nothing in the piece could have
  /// run out of room (see readPiece).
  size_t assumedInUse = 0;
  uint32_t records = 0;
  SumChangeByParity totalMinutes;
  /// The doors in the order in which the piece named them first.
  std::vector<PieceDoor> doors;
  /// The four texts of the last record, with the room they take.
  std::string lastTexts[kRecordTexts];
  size_t lastRoom = 0;
};

/// A limit past every file's end.
inline constexpr uint64_t kNoPieceLimit = UINT64_MAX;

/// What a thread keeps from one piece to the next.
struct PieceWorkspace {
  TrackingReader reader;
  TrackingRecord record;
  DoorTable table;
  ReportTotals totals;
  SumChangeByParity minutes[kDoorSlots];
};

/// Reads the piece of `file` from `tally.start` to `tally.stop`, reading
/// no byte from `limit` on (kNoPieceLimit: up to the file's end), into
/// `tally`, with the fields of `workspace.reader` set up as the run's
/// are (block size, plain paths).
///
/// The piece's text storage starts with `tally.assumedInUse` in use, and
/// nothing of the run's: no door names, an empty to-date, a record of
/// empty texts. Every text is charged as the run charges it. Where the
/// run's storage holds at most that much at the piece's start, it holds
/// at most as much as the piece's at every moment of the piece: a name
/// new to the run is new to the piece, and every text the run replaces
/// gives back at least what the piece's gives back. So a piece read
/// without failure would not have failed for want of room in the run.
void readPiece(PieceWorkspace& workspace, const InputFile& file, uint64_t limit,
               PieceTally& tally);

/// readPiece in its steps, for a reader that looks at each record on the
/// way (quilmar-check): startPiece, then the record loop (record_loop.h)
/// up to `tally.stop` on `workspace.reader` and `workspace.record`, each
/// record added by tallyPieceRecord and the plain records of a block by
/// tallyPiecePlainRun, an end found being `tally.ended`, then finishPiece
/// unless the reading failed.
void startPiece(PieceWorkspace& workspace, const InputFile& file, uint64_t limit,
                PieceTally& tally);

/// Tallies the record just read; returns the index of its door in the
/// piece's table. The record's texts, which finishPiece takes, keep their
/// bytes past the end test (keepTextsPastTheBlock).
inline int tallyPieceRecord(PieceWorkspace& workspace, PieceTally& tally) {
  const int i = countRecordRun(workspace.table, workspace.totals, workspace.record);
  addToChange(workspace.minutes[i], workspace.record.minutes);
  addToChange(tally.totalMinutes, workspace.record.minutes);
  ++tally.records;
  keepTextsPastTheBlock(workspace.reader, workspace.record);
  return i;
}

/// The block step in a piece: the plain records of the block from where
/// the piece's reader stands, tallied as tallyPieceRecord tallies each
/// (tallyPlainRecordsOfPiece), up to `tally.stop` and within `limits`.
inline PlainRunTaken tallyPiecePlainRun(PieceWorkspace& workspace, PieceTally& tally,
                                        const PlainRunLimits& limits = {}) {
  const PlainRunTaken taken =
      tallyPlainRecordsOfPiece(workspace.reader, workspace.record, workspace.table,
                               workspace.totals, workspace.minutes, tally.totalMinutes,
                               tally.stop, limits);
  tally.records += static_cast<uint32_t>(taken.records);
  return taken;
}

/// The tally of a piece read without failure: complete unless the reading
/// needed a byte from its limit on.
void finishPiece(PieceWorkspace& workspace, PieceTally& tally);

}  // namespace quilmar

#endif  // QUILMAR_REPORT_PIECE_READER_H_
