#include "report/piece_join.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "report/minutes_effect.h"
#include "report/piece_reader.h"
#include "report/piece_schedule.h"
#include "platform/native_process.h"
#include "textio/file_services.h"
#include "textio/run_time_error.h"
#include "textio/text_storage.h"

namespace quilmar {

PieceReading& pieceReading() {
  static PieceReading reading;
  return reading;
}

PieceJoinCounts& lastPieceJoin() {
  static PieceJoinCounts counts;
  return counts;
}

namespace {

// The one-pass reader from where it stands: a record, added, the end test.
void tallyInTurn(TrackingReader& reader, TrackingRecord& record, DoorTable& table,
                 ReportTotals& totals) {
  do {
    readRecord(reader, record);
    addRecord(table, totals, record);
  } while (!atEnd(reader));
}

// The one-pass reader from where it stands, between two records, while
// the next record starts before `stop`. True when the end test found the
// end.
bool tallyInTurnBefore(TrackingReader& reader, TrackingRecord& record, DoorTable& table,
                       ReportTotals& totals, uint64_t stop) {
  while (consumedBytes(reader.fields) < stop) {
    readRecord(reader, record);
    addRecord(table, totals, record);
    if (atEnd(reader)) return true;
  }
  return false;
}

}  // namespace

bool planPieces(const FieldReader& reader, PiecePlan& plan) {
  const PieceReading& how = pieceReading();
  if (!how.usePieces || reader.dataEnded) return false;
  const int64_t size = regularFileSize(reader.file);
  if (size < 0) return false;
  plan.first = consumedBytes(reader);
  plan.size = static_cast<uint64_t>(size);
  if (plan.size <= plan.first || plan.size - plan.first <= how.smallestFile) return false;
  const int threads = how.threads != 0 ? how.threads : availableProcessors();
  if (how.threads == 0 && threads < 2) return false;
  const uint64_t bytes = plan.size - plan.first;
  // Some pieces per thread, so that the threads finish close together.
  plan.pieceBytes = how.pieceBytes != 0
                        ? how.pieceBytes
                        : std::clamp<uint64_t>(bytes / (static_cast<uint64_t>(threads) * 16),
                                               256 * 1024, 4 * 1024 * 1024);
  plan.count = (bytes + plan.pieceBytes - 1) / plan.pieceBytes;
  plan.threads = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(threads), plan.count));
  return true;
}

namespace {

uint64_t nominalStart(const PiecePlan& plan, uint64_t k) {
  return std::min(plan.first + k * plan.pieceBytes, plan.size);
}

// Piece k's start; the first piece starts right after the first record.
uint64_t pieceStart(const InputFile& file, const PiecePlan& plan, uint64_t k) {
  if (k == 0) return plan.first;
  if (k >= plan.count) return plan.size;
  return pieceStartFrom(file, nominalStart(plan, k), nominalStart(plan, k + 1));
}

// A piece that reads this far past its stop without finishing a record
// (an unclosed quote, a guess far from any record start) gives up; the
// join reads it in turn.
constexpr uint64_t kLeastOverrun = 4096;

}  // namespace

bool placePiece(const InputFile& file, const PiecePlan& plan, uint64_t k, PieceTally& tally,
                uint64_t& limit) {
  try {
    tally.start = pieceStart(file, plan, k);
    tally.stop = pieceStart(file, plan, k + 1);
  } catch (const RunTimeError&) {
    // The join reads the rest in turn and meets the failure there.
    tally.start = nominalStart(plan, k);
    tally.stop = plan.size;
    tally.complete = false;
    return false;
  }
  const uint64_t overrun = std::max(plan.pieceBytes, kLeastOverrun);
  limit = tally.stop + overrun >= plan.size ? kNoPieceLimit : tally.stop + overrun;
  return true;
}

namespace {

// What the threads that read pieces share with the join.
struct PieceQueue {
  const InputFile* file = nullptr;
  PiecePlan plan;
  size_t blockBytes = 0;
  bool usePlainPaths = true;
  std::atomic<size_t> assumedInUse{0};
  PieceSchedule<PieceTally> schedule;
};

void readPlannedPiece(PieceQueue& queue, PieceWorkspace& workspace, uint64_t k,
                      PieceTally& tally) {
  tally.assumedInUse = queue.assumedInUse.load(std::memory_order_relaxed);
  uint64_t limit;
  if (placePiece(*queue.file, queue.plan, k, tally, limit))
    readPiece(workspace, *queue.file, limit, tally);
}

// A thread's work: the next piece not yet taken, while the window allows.
void readPieces(PieceQueue& queue) {
  auto workspace = std::make_unique<PieceWorkspace>();
  workspace->reader.fields.blockBytes = queue.blockBytes;
  workspace->reader.fields.usePlainPaths = queue.usePlainPaths;
  PieceTally tally;
  uint64_t k;
  while (claimPiece(queue.schedule, k)) {
    readPlannedPiece(queue, *workspace, k, tally);
    handInPiece(queue.schedule, k, tally);
  }
}

// The threads of one reading; stopped and joined however the reading
// ends, a failure raised by the join included.
struct PieceThreads {
  PieceQueue& queue;
  std::vector<std::thread> threads;

  PieceThreads(PieceQueue& forQueue, int count) : queue(forQueue) {
    for (int i = 0; i < count; ++i) threads.emplace_back(readPieces, std::ref(queue));
  }
  PieceThreads(const PieceThreads&) = delete;
  PieceThreads& operator=(const PieceThreads&) = delete;
  ~PieceThreads() {
    stopSchedule(queue.schedule);
    for (std::thread& thread : threads) thread.join();
  }
};

}  // namespace

bool joinPiece(const PieceTally& tally, TrackingRecord& record, DoorTable& table,
               ReportTotals& totals, JoinScratch& scratch) {
  if (textStorageInUse() > tally.assumedInUse) return false;
  const size_t doors = tally.doors.size();
  scratch.slots.resize(doors);
  scratch.sums.resize(doors);
  int newDoors = 0;
  for (size_t i = 0; i < doors; ++i) {
    const int slot = findDoor(table, tally.doors[i].name);
    scratch.slots[i] = slot;
    newDoors += slot == 0;
    const int32_t start = slot == 0 ? 0 : table.minutes[slot - 1];
    if (!applyEffect(tally.doors[i].minutes, start, scratch.sums[i])) return false;
  }
  if (table.count + newDoors > kDoorSlots) return false;
  int32_t totalMinutes;
  if (!applyEffect(tally.totalMinutes, totals.totalMinutes, totalMinutes)) return false;

  // New names first: each fits, as the piece's own did (see readPiece).
  for (size_t i = 0; i < doors; ++i) {
    const int index = scratch.slots[i] != 0 ? scratch.slots[i] - 1
                                            : appendDoor(table, tally.doors[i].name);
    table.runs[index] =
        static_cast<int32_t>(static_cast<uint32_t>(table.runs[index]) + tally.doors[i].runs);
    table.minutes[index] = scratch.sums[i];
  }
  totals.totalRuns = static_cast<int32_t>(static_cast<uint32_t>(totals.totalRuns) + tally.records);
  totals.totalMinutes = totalMinutes;
  if (tally.records != 0) {
    // The last record's texts and the to-date now hold their room, as
    // after the one-pass reader's last record of the piece.
    const size_t heldBefore = record.room + storedTextSize(totals.toDate.size());
    for (int i = 0; i < kRecordTexts; ++i) {
      record.spelledOut[i] = tally.lastTexts[i];
      record.text[i] = record.spelledOut[i];
    }
    record.viewsBlock = false;
    record.room = tally.lastRoom;
    totals.toDate = tally.lastTexts[kDate];
    replaceTextsThatFit(heldBefore, tally.lastRoom + storedTextSize(totals.toDate.size()));
  }
  return true;
}

// Room in the text storage beyond what the run holds now that a piece
// read now may assume for its start: the names still to come from the
// pieces before it. A piece that assumed too little is read again.
constexpr size_t kAssumedGrowth = 4096;

size_t assumedInUseAhead() {
  return std::min(textStorageInUse() + kAssumedGrowth, kTextStorageBytes);
}

namespace {

void publishAssumedInUse(PieceQueue& queue) {
  queue.assumedInUse.store(assumedInUseAhead(), std::memory_order_relaxed);
}

void tallyInPieces(TrackingReader& reader, TrackingRecord& record, DoorTable& table,
                   ReportTotals& totals, const PiecePlan& plan) {
  FieldReader& fields = reader.fields;
  PieceJoinCounts& counts = lastPieceJoin();
  counts = PieceJoinCounts();
  counts.pieces = plan.count;

  PieceQueue queue;
  queue.file = &fields.file;
  queue.plan = plan;
  queue.blockBytes = fields.blockBytes;
  queue.usePlainPaths = fields.usePlainPaths;
  planSchedule(queue.schedule, plan.count, kPiecesAheadPerThread * static_cast<uint64_t>(plan.threads));
  publishAssumedInUse(queue);
  PieceThreads threads(queue, plan.threads);

  // Where the records joined so far end, and where the one-pass reader
  // stands: it is moved only when a piece has to be read in turn.
  uint64_t at = plan.first;
  uint64_t readerAt = at;
  bool ended = false;
  PieceTally tally;
  JoinScratch scratch;
  for (uint64_t k = 0; k < plan.count && !ended; ++k) {
    takePiece(queue.schedule, k, tally);
    if (tally.complete && tally.start == at && joinPiece(tally, record, table, totals, scratch)) {
      at = tally.end;
      ended = tally.ended;
      ++counts.joined;
    } else if (at < tally.stop) {
      ++counts.reread;
      if (readerAt != at) restartInput(fields, at);
      ended = tallyInTurnBefore(reader, record, table, totals, tally.stop);
      at = readerAt = consumedBytes(fields);
    }
    publishAssumedInUse(queue);
  }
  if (!ended) {
    // Only a file that grew while it was read has bytes past the last
    // piece; the one-pass reader takes them as it would.
    if (readerAt != at) restartInput(fields, at);
    tallyInTurn(reader, record, table, totals);
  }
}

}  // namespace

void tallyLaterRecords(TrackingReader& reader, TrackingRecord& record, DoorTable& table,
                       ReportTotals& totals) {
  PiecePlan plan;
  if (planPieces(reader.fields, plan))
    tallyInPieces(reader, record, table, totals, plan);
  else
    tallyInTurn(reader, record, table, totals);
}

}  // namespace quilmar
