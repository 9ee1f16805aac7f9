// The join: the records after the first read in pieces on every processor
// and taken in file order into exactly what the one-pass reader gives, or
// read in turn where a piece cannot be taken; readLaterRecords chooses
// between the pieces and one pass. One loop for every reader;
// what a reader adds comes as its steps, a struct of types and static
// functions (later_records.cc for quilmar, check_in_pieces.cc for the
// check):
//
//   Piece, Worker, Setup, Run       the piece's result, a thread's state,
//                                   what threads need of the run, the run
//   tallyOf(Piece&) -> PieceTally&  the tally inside a piece's result
//   startWorker(Worker&, const Setup&) -> bool, stopWorker(Worker&)
//   readPiece(Worker&, const InputFile&, limit, Piece&)
//   fieldsOf(Run&) -> FieldReader&  the run's one-pass reader
//   takeAsRead(Run&, const Piece&) -> bool
//                                   joins the piece when it is what the
//                                   one-pass reader would make of it from
//                                   here, else changes nothing
//   readInTurnBefore(Run&, stop) -> bool
//                                   the one-pass reader while the next
//                                   record starts before `stop`; true
//                                   when the end test found the end
#ifndef QUILMAR_REPORT_PIECE_JOIN_H_
#define QUILMAR_REPORT_PIECE_JOIN_H_

#include <cstdint>

#include "report/piece_plan.h"
#include "report/piece_reader.h"
#include "report/piece_settings.h"
#include "report/piece_threads.h"
#include "textio/field_reader.h"

namespace quilmar {

/// Reads every record after the first, from where the run's reader stands,
/// as the one-pass reader does (readInTurnBefore to the end), in the
/// pieces of `plan` where they can be taken; raises the first failure in
/// file order, from the place the one-pass reader raises it. Returns the
/// offset after the last byte of the records read.
///
/// A piece is taken only when it was read completely from where the
/// records before it end, and the steps take it. Any other piece is read
/// in turn up to where the next starts. The threads are stopped and the
/// rest is read in one pass, none of it twice, when a thread cannot be
/// made or cannot go on, when a piece would be read in turn to the file's
/// end, or when two pieces running are read in turn (the pieces' guesses
/// keep failing: a file without line ends, say).
template <typename Steps>
uint64_t readInPieces(typename Steps::Run& run, const typename Steps::Setup& setup,
                      const PiecePlan& plan, PieceCounts& counts) {
  FieldReader& fields = Steps::fieldsOf(run);
  counts = PieceCounts();
  counts.pieces = plan.count;

  PieceQueue<Steps> queue;
  queue.plan = plan;
  queue.setup = setup;
  planSchedule(queue.schedule, plan.count,
               kPiecesAheadPerThread * static_cast<uint64_t>(plan.threads));
  queue.assumedInUse.store(assumedInUseAhead(), std::memory_order_relaxed);
  PieceThreads<Steps> threads(queue);
  const bool started = startPieceThreads(threads, fields.file, plan.threads);
  counts.threadsStarted = started ? plan.threads : 0;

  // Where the records read so far end, and where the one-pass reader
  // stands: it is moved only when a piece has to be read in turn.
  uint64_t at = plan.first;
  uint64_t readerAt = at;
  bool ended = false;
  bool lastReadInTurn = false;
  typename Steps::Piece piece;
  for (uint64_t k = 0; started && k < plan.count && !ended; ++k) {
    if (!takePiece(queue.schedule, k, piece)) break;
    const PieceTally& tally = Steps::tallyOf(piece);
    if (tally.complete && tally.start == at && Steps::takeAsRead(run, piece)) {
      at = tally.end;
      ended = tally.ended;
      ++counts.joined;
      lastReadInTurn = false;
    } else if (at < tally.stop) {
      if (lastReadInTurn || tally.stop >= plan.size) break;
      ++counts.reread;
      if (readerAt != at) restartInput(fields, at);
      ended = Steps::readInTurnBefore(run, tally.stop);
      at = readerAt = consumedBytes(fields);
      lastReadInTurn = true;
    }
    queue.assumedInUse.store(assumedInUseAhead(), std::memory_order_relaxed);
  }
  if (!ended) {
    // The rest in one pass: the pieces not taken, or, in a file that grew
    // while it was read, the bytes past the last piece.
    stopPieceThreads(threads);
    counts.onePassToTheEnd = at < plan.size;
    if (readerAt != at) restartInput(fields, at);
    Steps::readInTurnBefore(run, kNoPieceLimit);
    at = consumedBytes(fields);
  }
  return at;
}

/// Reads every record after the first, from where the run's reader stands:
/// in the pieces of a plan where `settings` and the file allow one
/// (readInPieces), else in turn to the end. Tells what the reading did in
/// `settings.counts` when it is given, and returns the offset after the
/// last byte of the records read.
template <typename Steps>
uint64_t readLaterRecords(typename Steps::Run& run, const typename Steps::Setup& setup,
                          const PieceSettings& settings) {
  PieceCounts unasked;
  PieceCounts& counts = settings.counts != nullptr ? *settings.counts : unasked;
  counts = PieceCounts();
  FieldReader& fields = Steps::fieldsOf(run);
  PiecePlan plan;
  if (planPieces(fields, settings, plan)) return readInPieces<Steps>(run, setup, plan, counts);
  Steps::readInTurnBefore(run, kNoPieceLimit);
  return consumedBytes(fields);
}

}  // namespace quilmar

#endif  // QUILMAR_REPORT_PIECE_JOIN_H_
