// The hand-over between the threads that read the pieces of a file and the
// join that takes their results in file order. At most `window` pieces are
// read ahead of the join, so that what the results hold grows with the
// threads, never with the file. What a piece's result is (quilmar's tally,
// or the check's tally with its findings) is the reader's business; the
// schedule only moves results.
#ifndef QUILMAR_REPORT_PIECE_SCHEDULE_H_
#define QUILMAR_REPORT_PIECE_SCHEDULE_H_

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace quilmar {

template <typename Result>
struct PieceSchedule {
  uint64_t count = 0;
  uint64_t window = 0;

  std::mutex mutex;
  std::condition_variable roomForPiece;
  std::condition_variable pieceRead;
  uint64_t nextToRead = 0;
  uint64_t nextToJoin = 0;
  std::vector<Result> results;  // piece k at k % window
  std::vector<char> ready;
  bool stopping = false;
  /// Set when a reading thread could not go on: the pieces it claimed
  /// will never be handed in.
  bool abandoned = false;
  // Who waits, so that nobody is woken for nothing: waking threads is
  // what costs, once pieces are small.
  int threadsWaiting = 0;
  bool joinWaiting = false;
};

/// Sets the schedule up for `count` pieces, `window` of them at most read
/// ahead of the join.
template <typename Result>
void planSchedule(PieceSchedule<Result>& schedule, uint64_t count, uint64_t window) {
  schedule.count = count;
  schedule.window = window;
  schedule.results.resize(window);
  schedule.ready.assign(window, 0);
}

/// A reading thread's next piece, once the window allows it: false when
/// every piece is taken or the schedule stops.
template <typename Result>
bool claimPiece(PieceSchedule<Result>& schedule, uint64_t& k) {
  std::unique_lock lock(schedule.mutex);
  ++schedule.threadsWaiting;
  schedule.roomForPiece.wait(lock, [&] {
    return schedule.stopping || schedule.nextToRead >= schedule.count ||
           schedule.nextToRead < schedule.nextToJoin + schedule.window;
  });
  --schedule.threadsWaiting;
  if (schedule.stopping || schedule.nextToRead >= schedule.count) return false;
  k = schedule.nextToRead++;
  return true;
}

/// Hands piece k's result to the join; `result` gets back the room of an
/// older one, to be filled again.
template <typename Result>
void handInPiece(PieceSchedule<Result>& schedule, uint64_t k, Result& result) {
  bool wakeJoin;
  {
    std::lock_guard lock(schedule.mutex);
    std::swap(schedule.results[k % schedule.window], result);
    schedule.ready[k % schedule.window] = 1;
    wakeJoin = schedule.joinWaiting && k == schedule.nextToJoin;
  }
  // The join waits only for the piece it joins next.
  if (wakeJoin) schedule.pieceRead.notify_one();
}

/// Piece k's result, once it has been read, into `result`: false when a
/// thread abandoned the schedule before piece k was handed in.
template <typename Result>
bool takePiece(PieceSchedule<Result>& schedule, uint64_t k, Result& result) {
  bool wakeThread;
  {
    std::unique_lock lock(schedule.mutex);
    schedule.joinWaiting = true;
    schedule.pieceRead.wait(lock, [&] {
      return schedule.ready[k % schedule.window] != 0 || schedule.abandoned;
    });
    schedule.joinWaiting = false;
    if (schedule.ready[k % schedule.window] == 0) return false;
    schedule.ready[k % schedule.window] = 0;
    std::swap(result, schedule.results[k % schedule.window]);
    schedule.nextToJoin = k + 1;
    wakeThread = schedule.threadsWaiting != 0;
  }
  // One more piece may be read ahead now.
  if (wakeThread) schedule.roomForPiece.notify_one();
  return true;
}

/// Lets every reading thread go: claimPiece returns false from now on.
template <typename Result>
void stopSchedule(PieceSchedule<Result>& schedule) {
  {
    std::lock_guard lock(schedule.mutex);
    schedule.stopping = true;
  }
  schedule.roomForPiece.notify_all();
}

/// Said by a reading thread that cannot go on: the join takes no piece
/// that is not in yet.
template <typename Result>
void abandonSchedule(PieceSchedule<Result>& schedule) {
  {
    std::lock_guard lock(schedule.mutex);
    schedule.abandoned = true;
  }
  schedule.pieceRead.notify_all();
}

}  // namespace quilmar

#endif  // QUILMAR_REPORT_PIECE_SCHEDULE_H_
