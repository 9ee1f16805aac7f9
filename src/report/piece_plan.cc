#include "report/piece_plan.h"

#include <algorithm>

#include "platform/native_process.h"
#include "textio/run_time_error.h"
#include "textio/text_storage.h"

namespace quilmar {

uint64_t pieceStartFrom(const InputFile& file, uint64_t from, uint64_t bound) {
  if (from < 2) from = 2;  // the offset follows two bytes
  const uint64_t searchEnd = bound - std::min(bound, from) > kLineEndSearchBytes
                                 ? from + kLineEndSearchBytes
                                 : bound;
  unsigned char bytes[4096];
  uint64_t at = from - 2;  // offset of bytes[0]
  while (at + 2 <= searchEnd) {
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(sizeof bytes, searchEnd - at));
    const size_t got = readInputAt(file, bytes, wanted, at);
    if (got < 2) break;
    for (size_t i = 0; i + 1 < got; ++i)
      if (bytes[i] == kPieceStartsAfter[0] && bytes[i + 1] == kPieceStartsAfter[1]) return at + i + 2;
    // The last byte may be the carriage return of a pair that the next
    // read completes.
    at += got - 1;
  }
  return searchEnd == bound ? bound : kNoPieceStart;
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

bool planPieces(const FieldReader& reader, const PieceSettings& settings, PiecePlan& plan) {
  if (!settings.usePieces || reader.dataEnded) return false;
  const int64_t size = regularFileSize(reader.file);
  if (size < 0) return false;
  plan.first = consumedBytes(reader);
  plan.size = static_cast<uint64_t>(size);
  if (plan.size <= plan.first || plan.size - plan.first <= settings.smallestFile) return false;
  const int threads = settings.threads != 0 ? settings.threads : availableProcessors();
  if (settings.threads == 0 && threads < 2) return false;
  const uint64_t bytes = plan.size - plan.first;
  // Some pieces per thread, so that the threads finish close together.
  plan.pieceBytes = settings.pieceBytes != 0
                        ? settings.pieceBytes
                        : std::clamp<uint64_t>(bytes / (static_cast<uint64_t>(threads) * 16),
                                               256 * 1024, 4 * 1024 * 1024);
  plan.count = (bytes + plan.pieceBytes - 1) / plan.pieceBytes;
  plan.threads = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(threads), plan.count));
  // The first piece ends where the second starts: with no line end to
  // start it at, the pieces would all be read again in turn.
  try {
    return pieceStart(reader.file, plan, 1) != kNoPieceStart;
  } catch (const RunTimeError&) {
    return false;  // the one-pass reader meets the failure in its place
  }
}

void markUnread(const PiecePlan& plan, uint64_t k, PieceTally& tally) {
  tally.start = nominalStart(plan, k);
  tally.stop = plan.size;
  tally.complete = false;
}

bool placePiece(const InputFile& file, const PiecePlan& plan, uint64_t k, PieceTally& tally,
                uint64_t& limit) {
  uint64_t start, stop;
  try {
    start = pieceStart(file, plan, k);
    stop = pieceStart(file, plan, k + 1);
  } catch (const RunTimeError&) {
    // The join reads the rest in turn and meets the failure there.
    markUnread(plan, k, tally);
    return false;
  }
  if (start == kNoPieceStart || stop == kNoPieceStart) {
    markUnread(plan, k, tally);
    return false;
  }
  tally.start = start;
  tally.stop = stop;
  const uint64_t overrun = std::max(plan.pieceBytes, kLeastOverrun);
  limit = tally.stop + overrun >= plan.size ? kNoPieceLimit : tally.stop + overrun;
  return true;
}

// Room in the text storage beyond what the run holds now that a piece
// read now may assume for its start: the names still to come from the
// pieces before it. A piece that assumed too little is read again.
constexpr size_t kAssumedGrowth = 4096;

size_t assumedInUseAhead() {
  return std::min(textStorageInUse() + kAssumedGrowth, kTextStorageBytes);
}

}  // namespace quilmar
