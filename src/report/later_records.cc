#include "report/later_records.h"

#include "report/piece_join.h"
#include "report/piece_reader.h"
#include "report/plain_block.h"
#include "report/record_loop.h"
#include "report/tally_join.h"

namespace quilmar {

namespace {

// What quilmar adds to the join: a piece is its tally, read by the piece
// reader with the run's block size and paths, and taken by joinTally; in
// turn, each record is read and added to the table (the record loop's
// steps), the plain records of a block at once.
struct TallySteps {
  using Piece = PieceTally;
  using Worker = PieceWorkspace;
  struct Setup {
    size_t blockBytes = 0;
    bool usePlainPaths = true;
    bool usePlainBlocks = true;
  };
  struct Run {
    TrackingReader& reader;
    TrackingRecord& record;
    DoorTable& table;
    ReportTotals& totals;
    JoinScratch scratch;
  };

  static PieceTally& tallyOf(Piece& piece) { return piece; }

  static bool startWorker(Worker& worker, const Setup& setup) {
    worker.reader.fields.blockBytes = setup.blockBytes;
    worker.reader.fields.usePlainPaths = setup.usePlainPaths;
    worker.reader.fields.usePlainBlocks = setup.usePlainBlocks;
    return true;
  }
  static void stopWorker(Worker&) {}
  static void readPiece(Worker& worker, const InputFile& file, uint64_t limit, Piece& piece) {
    quilmar::readPiece(worker, file, limit, piece);
  }

  static FieldReader& fieldsOf(Run& run) { return run.reader.fields; }
  static bool takeAsRead(Run& run, const Piece& piece) {
    return joinTally(piece, run.record, run.table, run.totals, run.scratch);
  }
  static bool readInTurnBefore(Run& run, uint64_t stop) {
    return readRecordsBefore<TallySteps>(run, stop);
  }

  static bool takePlainRun(Run& run, uint64_t stop) {
    return tallyPlainRecords(run.reader, run.record, run.table, run.totals, stop).records != 0;
  }
  static void readRecord(Run& run) { quilmar::readRecord(run.reader, run.record); }
  // The record read last is left as read, its texts kept past the end
  // test, as the block step leaves it.
  static void addRecord(Run& run) {
    quilmar::addRecord(run.table, run.totals, run.record);
    keepTextsPastTheBlock(run.reader, run.record);
  }
  static bool atEnd(Run& run) { return quilmar::atEnd(run.reader); }
};

}  // namespace

void tallyLaterRecords(TrackingReader& reader, TrackingRecord& record, DoorTable& table,
                       ReportTotals& totals, const PieceSettings& settings) {
  TallySteps::Run run{reader, record, table, totals, {}};
  readLaterRecords<TallySteps>(
      run, {reader.fields.blockBytes, reader.fields.usePlainPaths, reader.fields.usePlainBlocks},
      settings);
}

}  // namespace quilmar
