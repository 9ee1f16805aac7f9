#include "report/later_records.h"

#include "report/piece_join.h"
#include "report/piece_reader.h"
#include "report/record_loop.h"
#include "report/tally_join.h"

namespace quilmar {

namespace {

// What quilmar adds to the join: a piece is its tally, read by the piece
// reader with the run's block size and paths, and taken by joinTally; in
// turn, each record is read and added to the table (the record loop's
// steps).
struct TallySteps {
  using Piece = PieceTally;
  using Worker = PieceWorkspace;
  struct Setup {
    size_t blockBytes = 0;
    bool usePlainPaths = true;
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

  static void readRecord(Run& run) { quilmar::readRecord(run.reader, run.record); }
  static void addRecord(Run& run) { quilmar::addRecord(run.table, run.totals, run.record); }
  static bool atEnd(Run& run) { return quilmar::atEnd(run.reader); }
};

}  // namespace

void tallyLaterRecords(TrackingReader& reader, TrackingRecord& record, DoorTable& table,
                       ReportTotals& totals, const PieceSettings& settings) {
  TallySteps::Run run{reader, record, table, totals, {}};
  readLaterRecords<TallySteps>(run, {reader.fields.blockBytes, reader.fields.usePlainPaths},
                               settings);
}

}  // namespace quilmar
