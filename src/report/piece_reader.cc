#include "report/piece_reader.h"

#include "report/record_loop.h"
#include "textio/run_time_error.h"
#include "textio/text_storage.h"

namespace quilmar {

namespace {

// The record loop's steps in a piece: each record read is tallied, the
// plain records of a block at once.
struct PieceRecords {
  struct Run {
    PieceWorkspace& workspace;
    PieceTally& tally;
  };
  static FieldReader& fieldsOf(Run& run) { return run.workspace.reader.fields; }
  static bool takePlainRun(Run& run, uint64_t) {
    return tallyPiecePlainRun(run.workspace, run.tally).records != 0;
  }
  static void readRecord(Run& run) {
    quilmar::readRecord(run.workspace.reader, run.workspace.record);
  }
  static void addRecord(Run& run) { tallyPieceRecord(run.workspace, run.tally); }
  static bool atEnd(Run& run) { return quilmar::atEnd(run.workspace.reader); }
};

}  // namespace

void startPiece(PieceWorkspace& workspace, const InputFile& file, uint64_t limit,
                PieceTally& tally) {
  tally.end = tally.start;
  tally.ended = false;
  tally.complete = false;
  tally.records = 0;
  tally.totalMinutes = SumChangeByParity();
  tally.doors.clear();
  tally.lastRoom = 0;

  startTextStorage(tally.assumedInUse);
  for (int i = 0; i < workspace.table.count; ++i) workspace.minutes[i] = SumChangeByParity();
  clearTable(workspace.table, workspace.totals);
  TrackingRecord& record = workspace.record;
  for (std::string_view& text : record.text) text = {};
  record.room = 0;
  record.viewsBlock = false;
  openInputPiece(workspace.reader.fields, inputFilePiece(file, tally.start, limit));
}

void finishPiece(PieceWorkspace& workspace, PieceTally& tally) {
  const FieldReader& reader = workspace.reader.fields;
  // A piece that needed a byte from its limit on may have read a field
  // short: the end of what it may read is no end of the file's data.
  if (reader.file.pieceLimitMet) return;

  tally.complete = true;
  tally.end = consumedBytes(reader);
  const DoorTable& table = workspace.table;
  tally.doors.resize(static_cast<size_t>(table.count));
  for (int i = 0; i < table.count; ++i) {
    PieceDoor& door = tally.doors[static_cast<size_t>(i)];
    door.name = table.name[i];
    door.runs = static_cast<uint32_t>(table.runs[i]);
    door.minutes = workspace.minutes[i];
  }
  if (tally.records != 0) {
    const TrackingRecord& record = workspace.record;
    for (int i = 0; i < kRecordTexts; ++i) tally.lastTexts[i] = record.text[i];
    tally.lastRoom = record.room;
  }
}

void readPiece(PieceWorkspace& workspace, const InputFile& file, uint64_t limit,
               PieceTally& tally) {
  startPiece(workspace, file, limit, tally);
  try {
    PieceRecords::Run run{workspace, tally};
    tally.ended = readRecordsBefore<PieceRecords>(run, tally.stop);
  } catch (const RunTimeError&) {
    return;
  }
  finishPiece(workspace, tally);
}

}  // namespace quilmar
