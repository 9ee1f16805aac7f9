#include "check/check_in_pieces.h"

#include <algorithm>
#include <vector>

#include "check/file_window.h"
#include "check/findings.h"
#include "check/line_count.h"
#include "report/door_table.h"
#include "report/piece_join.h"
#include "report/piece_plan.h"
#include "report/piece_reader.h"
#include "report/record_loop.h"
#include "report/tally_join.h"
#include "textio/field_reader.h"
#include "textio/run_time_error.h"
#include "textio/text_storage.h"

namespace quilmar {

namespace {

// Texts in the storage from this much on are near its end, as the
// one-pass check tells it (noteLimits).
constexpr size_t kStorageNearFull = kTextStorageBytes * 9 / 10;

// What the check of one piece found, on the guess that the piece starts a
// record at a line's start, with places counted from line 1 at the
// piece's start: quilmar's tally of the piece, the findings, where each
// door new to the piece first stands, and how the piece ends.
struct CheckedPiece {
  PieceTally tally;
  Findings findings;
  std::vector<EditorPosition> doorAt;  // by the piece's door, as in tally.doors
  std::vector<uint64_t> doorOffset;
  LineCount lines;
  int previousByte = -1;
  int byteBeforePrevious = -1;
  bool atLineStart = false;
  bool inShift = false;
  size_t peakStorage = 0;
  bool windowFailed = false;
};

// The record just read in a piece, tallied as quilmar's piece reader
// tallies it, with what the piece can tell of it alone: where a door new
// to the piece stands, and minutes that are not whole, only counted: what
// they add depends on the sums before the piece.
void tallyInPiece(CheckRun& run, PieceTally& tally) {
  const bool whole = isWholeMinutes(run.record.minutes);
  const int16_t doorsBefore = run.table.count;
  tallyPieceRecord(run.work, tally);
  if (run.table.count != doorsBefore) noteDoorPlace(run, run.table.count);
  if (!whole) countFinding(run.findings, FindingKind::kMinutesRounded, run.minutesAt);
  run.peakStorage = std::max(run.peakStorage, textStorageInUse());
}

// The record loop's steps in a piece: each record read is tallied.
struct PieceRecords {
  struct Run {
    CheckRun& check;
    PieceTally& tally;
  };
  static FieldReader& fieldsOf(Run& run) { return run.check.reader.fields; }
  static void readRecord(Run& run) { readLaterRecord(run.check); }
  static void addRecord(Run& run) { tallyInPiece(run.check, run.tally); }
  static bool atEnd(Run& run) { return quilmar::atEnd(run.check.reader); }
};

// Checks the piece [piece.tally.start, piece.tally.stop) of `file`, reading
// no byte from `limit` on, with `run` on this thread.
void checkPiece(CheckRun& run, const InputFile& file, uint64_t limit, CheckedPiece& piece) {
  PieceTally& tally = piece.tally;
  startPiece(run.work, file, limit, tally);
  run.findings = Findings();
  run.lines = LineCount{tally.start, 1, tally.start};
  run.previousByte = '\n';
  run.byteBeforePrevious = '\r';
  run.atLineStart = true;
  run.inShift = false;
  run.recordNumber = 1;
  run.doorsNoted = 0;
  run.peakStorage = 0;
  restartWindow(run.window, tally.start);
  try {
    PieceRecords::Run records{run, tally};
    tally.ended = readRecordsBefore<PieceRecords>(records, tally.stop);
  } catch (const RunTimeError&) {
    return;  // the tally is incomplete: the join checks the piece in turn
  }
  finishPiece(run.work, tally);
  piece.findings = std::move(run.findings);
  piece.doorAt.assign(run.doorAt, run.doorAt + run.doorsNoted);
  piece.doorOffset.assign(run.doorOffset, run.doorOffset + run.doorsNoted);
  piece.lines = run.lines;
  piece.previousByte = run.previousByte;
  piece.byteBeforePrevious = run.byteBeforePrevious;
  piece.atLineStart = run.atLineStart;
  piece.inShift = run.inShift;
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
// the piece, places in the text) are not among the ones shown.
bool piecePassesCheck(const CheckRun& run, const CheckedPiece& piece) {
  if (run.previousByte != '\n' || run.byteBeforePrevious != '\r') return false;
  if (!piece.atLineStart && !piece.tally.ended) return false;
  if (piece.windowFailed || piece.peakStorage >= kStorageNearFull) return false;
  for (FindingKind kind : {FindingKind::kShiftedRecord, FindingKind::kMinutesRounded}) {
    const int k = static_cast<int>(kind);
    if (piece.findings.kind[k].total != 0 && showsNext(run.findings, kind)) return false;
  }
  return true;
}

// A place in a piece, as a place in the file: the piece starts a line.
EditorPosition inFile(EditorPosition inPiece, uint64_t firstLine) {
  return {inPiece.line + firstLine - 1, inPiece.column};
}

// Takes the findings and the state of a piece whose tally has joined the
// table, which held `doorsBefore` doors before it.
void takePieceFindings(CheckRun& run, const CheckedPiece& piece, int doorsBefore) {
  const uint64_t firstLine = run.lines.line;
  for (int k = 0; k < kFindingKinds; ++k) {
    const FindingsOfKind& from = piece.findings.kind[k];
    FindingsOfKind& to = run.findings.kind[k];
    for (int i = 0; i < from.shownCount; ++i) {
      const Finding& finding = from.shown[i];
      if (to.shownCount < kPlacesShown)
        addFinding(run.findings, static_cast<FindingKind>(k), finding.offset,
                   inFile(finding.at, firstLine), finding.message);
      else
        countFinding(run.findings, static_cast<FindingKind>(k), inFile(finding.at, firstLine));
    }
    const uint64_t unshown = from.total - static_cast<uint64_t>(from.shownCount);
    if (unshown == 0) continue;
    if (to.total == static_cast<uint64_t>(to.shownCount))
      to.firstUnshown = inFile(from.firstUnshown, firstLine);
    to.total += unshown;
  }
  if (run.table.count != doorsBefore) {
    for (size_t i = 0; i < piece.tally.doors.size(); ++i) {
      const int slot = findDoor(run.table, piece.tally.doors[i].name);
      if (slot <= doorsBefore) continue;
      run.doorAt[slot - 1] = inFile(piece.doorAt[i], firstLine);
      run.doorOffset[slot - 1] = piece.doorOffset[i];
    }
    run.doorsNoted = run.table.count;
  }
  run.lines.line = firstLine + piece.lines.line - 1;
  run.lines.lineStart = piece.lines.lineStart;
  run.lines.offset = piece.tally.end;
  run.previousByte = piece.previousByte;
  run.byteBeforePrevious = piece.byteBeforePrevious;
  run.atLineStart = piece.atLineStart;
  run.inShift = piece.inShift;
  run.recordNumber += static_cast<int>(piece.tally.records);
}


// What the check adds to the join: a piece is the tally with the
// findings and the state of the check after it, read with a file window of
// the thread's own, and taken when the one-pass check would find there
// what the piece found.
struct CheckSteps {
  using Piece = CheckedPiece;
  using Worker = CheckRun;
  struct Setup {
    size_t blockBytes = 0;
    std::string path;
  };
  struct Run {
    CheckRun& check;
    JoinScratch scratch;
  };

  static PieceTally& tallyOf(Piece& piece) { return piece.tally; }

  // A thread whose window cannot be opened checks nothing: its pieces are
  // checked in turn.
  static bool startWorker(Worker& worker, const Setup& setup) {
    worker.reader.fields.blockBytes = setup.blockBytes;
    return openWindow(worker.window, setup.path) == FileFailure::kNone;
  }
  static void stopWorker(Worker& worker) { closeWindow(worker.window); }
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

void checkLaterRecords(CheckRun& run, const std::string& path) {
  PieceCounts unasked;
  PieceCounts& counts = run.pieces.counts != nullptr ? *run.pieces.counts : unasked;
  counts = PieceCounts();
  PiecePlan plan;
  if (!planPieces(run.reader.fields, run.pieces, plan)) {
    checkInTurnBefore(run, kNoPieceLimit);
    run.readEnd = consumedBytes(run.reader.fields);
    return;
  }
  CheckSteps::Run join{run, {}};
  run.readEnd = readInPieces<CheckSteps>(join, {run.reader.fields.blockBytes, path}, plan, counts);
}

}  // namespace quilmar
