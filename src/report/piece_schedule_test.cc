// The hand-over between the reading threads and the join, on its own: the
// window ahead of the join, pieces handed in out of order and taken in
// order, and the two ways the schedule lets its waiters go (the join
// stopping the threads, a thread abandoning it). Each test waits for a
// thread to reach its wait by looking at the schedule's own counts under
// its lock, never for a time.
#include "report/piece_schedule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace quilmar {
namespace {

using Schedule = PieceSchedule<std::string>;

// Waits until `reached` holds of the schedule, looked at under its lock;
// false when the thread `done` tells of has finished first, without the
// wait. A count of waiters is raised under the lock just before the wait,
// which gives the lock up: once it shows, the waiter waits.
template <typename Condition>
bool waitUntil(Schedule& schedule, Condition reached, const std::atomic<bool>& done) {
  for (;;) {
    {
      std::lock_guard lock(schedule.mutex);
      if (reached()) return true;
    }
    if (done) return false;
    std::this_thread::yield();
  }
}

// A thread that waits in the schedule, as a reading thread claiming the
// next piece or as the join taking piece `k`, and what it got. One still
// waiting when a test fails is let go: the schedule is stopped, or
// abandoned.
struct Waiter {
  enum Role { claiming, taking };
  Waiter(Schedule& schedule, Role role, uint64_t k = 0)
      : schedule(schedule), role(role), thread([this, k] {
          got = this->role == claiming ? claimPiece(this->schedule, piece)
                                       : takePiece(this->schedule, k, result);
          done = true;
        }) {}
  ~Waiter() {
    if (!thread.joinable()) return;
    if (!done) role == claiming ? stopSchedule(schedule) : abandonSchedule(schedule);
    thread.join();
  }
  bool finish() {
    thread.join();
    return got;
  }
  Schedule& schedule;
  const Role role;
  uint64_t piece = UINT64_MAX;
  std::string result;
  bool got = false;
  std::atomic<bool> done{false};
  std::thread thread;
};

void handIn(Schedule& schedule, uint64_t k, std::string text) {
  handInPiece(schedule, k, text);
}

TEST(PieceSchedule, NoPieceIsClaimedMoreThanTheWindowAheadOfTheJoin) {
  Schedule schedule;
  planSchedule(schedule, 5, 2);
  uint64_t k;
  ASSERT_TRUE(claimPiece(schedule, k));
  EXPECT_EQ(k, 0u);
  ASSERT_TRUE(claimPiece(schedule, k));
  EXPECT_EQ(k, 1u);
  Waiter third(schedule, Waiter::claiming);
  ASSERT_TRUE(waitUntil(schedule, [&] { return schedule.threadsWaiting == 1; }, third.done));
  // A piece handed in makes no room: the window counts from the join.
  handIn(schedule, 0, "piece 0");
  {
    std::lock_guard lock(schedule.mutex);
    EXPECT_EQ(schedule.threadsWaiting, 1);
    EXPECT_EQ(schedule.nextToRead, 2u);
  }
  std::string taken;
  ASSERT_TRUE(takePiece(schedule, 0, taken));
  EXPECT_EQ(taken, "piece 0");
  // The piece taken lets the next one be claimed, and no further.
  ASSERT_TRUE(third.finish());
  EXPECT_EQ(third.piece, 2u);
  Waiter fourth(schedule, Waiter::claiming);
  ASSERT_TRUE(waitUntil(schedule, [&] { return schedule.threadsWaiting == 1; }, fourth.done));
  handIn(schedule, 1, "piece 1");
  ASSERT_TRUE(takePiece(schedule, 1, taken));
  ASSERT_TRUE(fourth.finish());
  EXPECT_EQ(fourth.piece, 3u);
  // Past the last piece there is nothing to claim, and no wait for it.
  handIn(schedule, 2, "piece 2");
  ASSERT_TRUE(takePiece(schedule, 2, taken));
  ASSERT_TRUE(claimPiece(schedule, k));
  EXPECT_EQ(k, 4u);
  EXPECT_FALSE(claimPiece(schedule, k));
}

TEST(PieceSchedule, PiecesHandedInOutOfOrderAreTakenInFileOrder) {
  Schedule schedule;
  planSchedule(schedule, 6, 3);
  uint64_t k;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(claimPiece(schedule, k));
  Waiter first(schedule, Waiter::taking, 0);
  ASSERT_TRUE(waitUntil(schedule, [&] { return schedule.joinWaiting; }, first.done));
  // Later pieces in before the first: the join goes on waiting for it.
  handIn(schedule, 2, "piece 2");
  handIn(schedule, 1, "piece 1");
  {
    std::lock_guard lock(schedule.mutex);
    EXPECT_TRUE(schedule.joinWaiting);
    EXPECT_EQ(schedule.nextToJoin, 0u);
  }
  handIn(schedule, 0, "piece 0");
  ASSERT_TRUE(first.finish());
  EXPECT_EQ(first.result, "piece 0");
  // The rest are in: taken without a wait, in order.
  std::string taken = "the join's room";
  ASSERT_TRUE(takePiece(schedule, 1, taken));
  EXPECT_EQ(taken, "piece 1");
  ASSERT_TRUE(takePiece(schedule, 2, taken));
  EXPECT_EQ(taken, "piece 2");
  // Piece 4 goes where piece 1 was; its reader gets back the room the
  // join gave up there, to fill again.
  ASSERT_TRUE(claimPiece(schedule, k));
  ASSERT_TRUE(claimPiece(schedule, k));
  EXPECT_EQ(k, 4u);
  std::string result = "piece 4";
  handInPiece(schedule, 4, result);
  EXPECT_EQ(result, "the join's room");
}

// A reading thread that cannot go on abandons the schedule: the join,
// waiting for a piece that will never come, is let go, and takes no piece
// that is not in; a piece in before still is.
TEST(PieceSchedule, AbandonedTheJoinWaitingForAPieceIsLetGo) {
  Schedule schedule;
  planSchedule(schedule, 4, 2);
  uint64_t k;
  ASSERT_TRUE(claimPiece(schedule, k));
  ASSERT_TRUE(claimPiece(schedule, k));
  handIn(schedule, 1, "piece 1");
  Waiter waiting(schedule, Waiter::taking, 0);
  ASSERT_TRUE(waitUntil(schedule, [&] { return schedule.joinWaiting; }, waiting.done));
  abandonSchedule(schedule);
  EXPECT_FALSE(waiting.finish());
  EXPECT_EQ(waiting.result, "");
  std::string taken;
  EXPECT_TRUE(takePiece(schedule, 1, taken));
  EXPECT_EQ(taken, "piece 1");
}

// The join stopping the threads lets every thread waiting for room go,
// and no piece is claimed after.
TEST(PieceSchedule, StoppedEveryThreadWaitingForRoomIsLetGo) {
  Schedule schedule;
  planSchedule(schedule, 8, 1);
  uint64_t k;
  ASSERT_TRUE(claimPiece(schedule, k));
  Waiter one(schedule, Waiter::claiming), two(schedule, Waiter::claiming);
  ASSERT_TRUE(waitUntil(schedule, [&] { return schedule.threadsWaiting == 2; }, one.done));
  stopSchedule(schedule);
  EXPECT_FALSE(one.finish());
  EXPECT_FALSE(two.finish());
  EXPECT_FALSE(claimPiece(schedule, k));
}

}  // namespace
}  // namespace quilmar
