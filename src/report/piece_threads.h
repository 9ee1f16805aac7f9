// The threads that read the pieces of a file, each through a handle of its
// own, and what they share with the join. What reading a piece is comes
// from the reader's steps (see piece_join.h): quilmar's tally, or the
// check's tally with its findings.
//
// What a thread that reads pieces may touch, and what never:
//
//   its own          its handle, read only at offsets (readInputAt): the
//                    handles share the file's offset, which stays where
//                    the run's reader left it; the steps' Worker and the
//                    Piece it fills; its thread's text storage (the room
//                    in use is counted per thread: the run's is the main
//                    thread's)
//   shared, read     the queue's plan and setup, unchanged while threads
//                    run; assumedInUse, an atomic the join sets
//   shared, locked   the schedule, through claimPiece, handInPiece and
//                    abandonSchedule alone
//   never            the run's reader, record, table and totals; the open
//                    files and their closing (its handle is closed by its
//                    owner, PieceThreads, once the thread is joined); the
//                    error state, the console and the endings. A failure
//                    raised or an exception of the language stays in the
//                    thread: it leaves the piece unread or abandons the
//                    schedule, and nothing ends the process from here
//                    (memory that runs out throws std::bad_alloc on these
//                    threads, see textio/main_thread.h).
#ifndef QUILMAR_REPORT_PIECE_THREADS_H_
#define QUILMAR_REPORT_PIECE_THREADS_H_

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "report/piece_plan.h"
#include "report/piece_reader.h"
#include "report/piece_schedule.h"
#include "textio/file_services.h"

namespace quilmar {

/// What the threads that read pieces share with the join: the plan, the
/// reader's setup (read-only while threads run), the room in the text
/// storage a piece read now may assume, and the schedule.
template <typename Steps>
struct PieceQueue {
  PiecePlan plan;
  typename Steps::Setup setup;
  std::atomic<size_t> assumedInUse{0};
  PieceSchedule<typename Steps::Piece> schedule;
};

/// Reads piece k through `file` into `piece`; nothing is read without a
/// worker. Whatever goes wrong, a failure raised or an exception of the
/// language (no memory, say), leaves the piece incomplete: unproven, so
/// the join reads it in turn.
template <typename Steps>
void readQueuedPiece(PieceQueue<Steps>& queue, typename Steps::Worker* worker,
                     const InputFile& file, uint64_t k, typename Steps::Piece& piece) {
  PieceTally& tally = Steps::tallyOf(piece);
  markUnread(queue.plan, k, tally);
  if (worker == nullptr) return;
  try {
    tally.assumedInUse = queue.assumedInUse.load(std::memory_order_relaxed);
    uint64_t limit;
    if (placePiece(file, queue.plan, k, tally, limit)) Steps::readPiece(*worker, file, limit, piece);
  } catch (...) {
    tally.complete = false;
  }
}

/// A thread's work: the next piece not yet taken, while the window allows,
/// read through `file`, the thread's own handle. Nothing leaves the
/// thread: a worker that cannot be made hands its pieces in unread, and a
/// thread that cannot go on at all abandons the schedule, after which the
/// join reads on in one pass.
template <typename Steps>
void readQueuedPieces(PieceQueue<Steps>& queue, InputFile file) noexcept {
  try {
    std::unique_ptr<typename Steps::Worker> worker;
    try {
      worker = std::make_unique<typename Steps::Worker>();
      if (!Steps::startWorker(*worker, queue.setup)) worker.reset();
    } catch (...) {
      worker.reset();
    }
    typename Steps::Piece piece;
    uint64_t k;
    while (claimPiece(queue.schedule, k)) {
      readQueuedPiece(queue, worker.get(), file, k, piece);
      handInPiece(queue.schedule, k, piece);
    }
    if (worker != nullptr) Steps::stopWorker(*worker);
  } catch (...) {
    abandonSchedule(queue.schedule);
  }
}

/// The threads of one reading with their handles. Stopped and joined
/// however the reading ends, a failure raised by the join included; each
/// handle is closed after its thread is joined (declared before the
/// threads, the handles outlive them here too).
template <typename Steps>
struct PieceThreads {
  PieceQueue<Steps>& queue;
  std::vector<InputFileCopy> handles;
  std::vector<std::thread> threads;

  explicit PieceThreads(PieceQueue<Steps>& forQueue) : queue(forQueue) {}
  PieceThreads(const PieceThreads&) = delete;
  PieceThreads& operator=(const PieceThreads&) = delete;
  ~PieceThreads() { stopPieceThreads(*this); }
};

/// Lets every thread finish the piece it reads, joins it and closes its
/// handle. The join reads on alone afterwards.
template <typename Steps>
void stopPieceThreads(PieceThreads<Steps>& threads) {
  stopSchedule(threads.queue.schedule);
  for (std::thread& thread : threads.threads) thread.join();
  threads.threads.clear();
  threads.handles.clear();
}

/// Starts `count` threads that read pieces of `file`, each through a copy
/// of its handle. False, with whatever had started stopped and joined,
/// when a handle or a thread cannot be made (a limit on processes or
/// threads, on open files, on memory): the reading then goes on in one
/// pass with nothing of the pieces.
template <typename Steps>
bool startPieceThreads(PieceThreads<Steps>& threads, const InputFile& file, int count) {
  try {
    threads.threads.reserve(static_cast<size_t>(count));
    threads.handles.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      InputFileCopy handle;
      if (!copyInputFile(file, handle)) break;
      // Owned here before the thread starts: a thread the system will not
      // make leaves its handle to be closed with the others.
      threads.handles.push_back(std::move(handle));
      threads.threads.emplace_back(readQueuedPieces<Steps>, std::ref(threads.queue),
                                   threads.handles.back().file);
    }
  } catch (...) {
    // std::system_error from a thread the system would not make, or
    // std::bad_alloc: the threads made so far are stopped below.
  }
  if (threads.threads.size() == static_cast<size_t>(count)) return true;
  stopPieceThreads(threads);
  return false;
}

}  // namespace quilmar

#endif  // QUILMAR_REPORT_PIECE_THREADS_H_
