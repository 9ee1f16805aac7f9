#include "check/check_in_pieces.h"

#include <vector>

#include "check/check_run.h"
#include "check/findings.h"
#include "check/line_count.h"
#include "check/table_findings.h"
#include "report/door_table.h"
#include "report/piece_join.h"
#include "report/piece_reader.h"
#include "report/tally_join.h"
#include "textio/field_reader.h"
#include "textio/file_window.h"
#include "textio/run_time_error.h"

namespace quilmar {

namespace {

// What the check of one piece found, on the guess that the piece starts a
// record at a line's start, with places counted from line 1 at the
// piece's start: quilmar's tally of the piece, the findings, where each
// door new to the piece first stands, and where the check stands at the
// piece's end.
struct CheckedPiece {
  PieceTally tally;
  Findings findings;
  std::vector<EditorPosition> doorAt;  // by the piece's door, as in tally.doors
  std::vector<uint64_t> doorOffset;
  CheckCursor cursor;
  size_t peakStorage = 0;
  bool windowFailed = false;
};

// Checks the piece [piece.tally.start, piece.tally.stop) of `file`, reading
// no byte from `limit` on, with `run` on this thread.
void checkPiece(CheckRun& run, const InputFile& file, uint64_t limit, CheckedPiece& piece) {
  PieceTally& tally = piece.tally;
  startPiece(run.work, file, limit, tally);
  run.cursor = cursorAtPieceStart(tally.start);
  // The covers of the causes told before the pieces (the file's own) hold
  // in every piece; those of an earlier piece, which may not have been
  // taken, do not.
  run.findings = Findings();
  run.findings.covers = run.coversBeforePieces;
  run.current.number = 1;
  run.doors.noted = 0;
  run.peakStorage = 0;
  // A piece of a regular file: its window reads at offsets through the
  // thread's handle.
  startWindow(run.window, file.handle, /*inTurn=*/false, tally.start);
  try {
    tally.ended = checkPieceRecords(run, tally);
  } catch (const RunTimeError&) {
    return;  // the tally is incomplete: the join checks the piece in turn
  }
  finishPiece(run.work, tally);
  piece.findings = std::move(run.findings);
  piece.doorAt.assign(run.doors.at, run.doors.at + run.doors.noted);
  piece.doorOffset.assign(run.doors.offset, run.doors.offset + run.doors.noted);
  piece.cursor = run.cursor;
  piece.peakStorage = run.peakStorage;
  piece.windowFailed = run.window.failure != FileFailure::kNone;
}

// Whether the piece's findings and state are what the one-pass check
// would have found from where the run stands, given that quilmar's join
// takes its tally: the run stands after a line end, as the piece guessed;
// the piece ends at a line's end or the data's end, so that nothing of it
// reaches into the next record; its window read; its texts never came
// near the end of the storage, whose peak the run then need not know;
// and the findings whose messages need the run's state (the sums before
// the piece, places in the text: the end of a run of records out of place,
// the line a fix for a missing line end names) are not among the ones
// shown.
bool piecePassesCheck(const CheckRun& run, const CheckedPiece& piece) {
  const CheckCursor guess = cursorAtPieceStart(piece.tally.start);
  if (run.cursor.previousByte != guess.previousByte ||
      run.cursor.byteBeforePrevious != guess.byteBeforePrevious)
    return false;
  if (!piece.cursor.atLineStart && !piece.tally.ended) return false;
  if (piece.windowFailed || piece.peakStorage >= kStorageNearFull) return false;
  for (FindingKind kind : {FindingKind::kShiftedRecord, FindingKind::kMinutesRounded,
                           FindingKind::kMinutesNegative, FindingKind::kJoinedRecords}) {
    const int k = static_cast<int>(kind);
    if (piece.findings.kind[k].total != 0 && showsNext(run.findings, kind)) return false;
  }
  return true;
}

// Takes the findings and the state of a piece whose tally has joined the
// table, which held `doorsBefore` doors before it.
void takePieceFindings(CheckRun& run, const CheckedPiece& piece, int doorsBefore) {
  const uint64_t firstLine = run.cursor.lines.line;
  addPieceFindings(run.findings, piece.findings, piece.tally.start, firstLine);
  if (run.table.count != doorsBefore) {
    for (size_t i = 0; i < piece.tally.doors.size(); ++i) {
      const int slot = findDoor(run.table, piece.tally.doors[i].name);
      if (slot <= doorsBefore) continue;
      run.doors.at[slot - 1] = placeInFile(piece.doorAt[i], firstLine);
      run.doors.offset[slot - 1] = piece.doorOffset[i];
    }
    run.doors.noted = run.table.count;
  }
  // The piece's cursor, its lines counted on from the run's.
  run.cursor = piece.cursor;
  run.cursor.lines.line += firstLine - 1;
  run.cursor.lines.offset = piece.tally.end;
  run.current.number += static_cast<int>(piece.tally.records);
}

// What the check adds to the join: a piece is the tally with the
// findings and the state of the check after it, its bytes looked at
// through the thread's own handle, and taken when the one-pass check would
// find there what the piece found.
struct CheckSteps {
  using Piece = CheckedPiece;
  using Worker = CheckRun;
  struct Setup {
    size_t blockBytes = 0;
    bool usePlainBlocks = true;
    std::vector<Cover> covers;
  };
  struct Run {
    CheckRun& check;
    JoinScratch scratch;
  };

  static PieceTally& tallyOf(Piece& piece) { return piece.tally; }

  static bool startWorker(Worker& worker, const Setup& setup) {
    worker.reader.fields.blockBytes = setup.blockBytes;
    worker.reader.fields.usePlainBlocks = setup.usePlainBlocks;
    worker.coversBeforePieces = setup.covers;
    return true;
  }
  static void stopWorker(Worker&) {}
  static void readPiece(Worker& worker, const InputFile& file, uint64_t limit, Piece& piece) {
    checkPiece(worker, file, limit, piece);
  }

  static FieldReader& fieldsOf(Run& run) { return run.check.reader.fields; }
  static bool takeAsRead(Run& run, const Piece& piece) {
    CheckRun& check = run.check;
    const int doorsBefore = check.table.count;
    if (!piecePassesCheck(check, piece) ||
        !joinTally(piece.tally, check.record, check.table, check.totals, run.scratch))
      return false;
    takePieceFindings(check, piece, doorsBefore);
    return true;
  }
  static bool readInTurnBefore(Run& run, uint64_t stop) {
    return checkInTurnBefore(run.check, stop);
  }
};

}  // namespace

void checkLaterRecords(CheckRun& run) {
  CheckSteps::Run join{run, {}};
  FieldReader& fields = run.reader.fields;
  run.readEnd =
      readLaterRecords<CheckSteps>(join, {fields.blockBytes, fields.usePlainBlocks,
                                          run.findings.covers}, run.pieces);
  // Where the join took pieces up to the end, the one-pass reader still
  // stands before them: it moves to where the records end, and its window
  // with it, so that the bytes there are read at their place, not read up
  // to in turn.
  if (consumedBytes(fields) != run.readEnd) restartInput(fields, run.readEnd);
}

}  // namespace quilmar
