// The door table: one entry per distinct door name in order of first
// appearance, with its runs and minutes, the totals and the date range, and
// the ranking by runs that the report shows.
#ifndef QUILMAR_REPORT_DOOR_TABLE_H_
#define QUILMAR_REPORT_DOOR_TABLE_H_

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "report/tracking_record.h"
#include "textio/field_reader.h"

namespace quilmar {

/// The table's fixed size: a record that brings a further name raises 9,
/// "Subscript out of range".
inline constexpr int kDoorSlots = 1000;

/// Cells of the name index: a power of two a little over twice the slots,
/// so that a probe run stays short even with every slot in use.
inline constexpr int kNameIndexCells = 2048;

/// A name's length and up to its first 16 bytes in two words: equal keys
/// mean equal names for names of up to 16 bytes, and equal first 16 bytes
/// for longer ones. Lets a lookup compare a name in a few word compares.
struct NameKey {
  uint64_t head = 0;
  uint64_t tail = 0;
  uint64_t length = 0;
  friend bool operator==(const NameKey&, const NameKey&) = default;
};

/// The door table: slots 1 to count hold the doors. Door names are stored
/// texts: each holds its room in the text storage while it is in a slot.
struct DoorTable {
  // Slot i lives at index i - 1 of each column.
  std::string name[kDoorSlots];
  int32_t runs[kDoorSlots] = {};
  int32_t minutes[kDoorSlots] = {};
  int16_t count = 0;
  /// Each name's key, moved with it.
  NameKey nameKey[kDoorSlots];
  /// Finds a door's slot from its name in a few probes instead of a search
  /// through every slot: each cell holds a slot number, 0 for an empty
  /// cell. Names are unique, so the slot found is the one a search in slot
  /// order would find. Kept in step with the slots by every operation here.
  int16_t nameIndex[kNameIndexCells] = {};
};

/// Totals over all records and the date range. The dates are stored texts.
struct ReportTotals {
  int32_t totalRuns = 0;
  int32_t totalMinutes = 0;
  std::string fromDate;  // the first record's date
  /// The date of the latest record added after the first; empty while the
  /// table holds only the first record.
  std::string toDate;
};

/// The range of a door's minutes and of the total, a signed 32-bit whole
/// number: a sum outside it raises 6, "Overflow".
inline constexpr int64_t kLeastMinutesSum = INT32_MIN;
inline constexpr int64_t kMostMinutesSum = INT32_MAX;

/// `whole` plus the exact value of `minutes`, rounded to the nearest whole
/// number, ties to even; raises 6, "Overflow", outside the range of a sum,
/// and for an infinity or not-a-number, which no sum can hold.
int32_t addMinutes(int32_t whole, float minutes);

/// Whether `minutes` is a whole number, which addMinutes adds as it stands:
/// any other value is rounded with the sum it is added to. Every float from
/// 2^23 on is whole (an infinity is taken as one too, which no sum holds);
/// below that, the whole number the cast gives is the value itself only
/// when the value is whole.
inline bool isWholeMinutes(float minutes) {
  if (!(std::fabs(minutes) < 0x1p23f)) return !std::isnan(minutes);
  return static_cast<float>(static_cast<int32_t>(minutes)) == minutes;
}

/// Starts the table from the first record (its minutes as a whole number),
/// on a table and totals as constructed: its door fills slot 1, its date
/// becomes the from-date, and the to-date stays empty until a later record.
void startTable(DoorTable& table, ReportTotals& totals,
                const TrackingRecord& first);

/// Counts a later record against its door (its minutes as single precision).
/// The record's date becomes the to-date before anything else can fail.
/// A new name beyond the last slot raises 9, "Subscript out of range",
/// before its text is stored; a name that does not fit the text storage
/// raises 14, "Out of string space"; a minutes sum out of range raises 6.
/// The usual record is counted in line (below); every other, and every one
/// that fails, goes the whole way, out of line, so that a failure is
/// raised from the same place wherever this is called.
inline void addRecord(DoorTable& table, ReportTotals& totals, const TrackingRecord& record);

/// addRecord step by step, for any record.
void addRecordStepByStep(DoorTable& table, ReportTotals& totals, const TrackingRecord& record);

/// Puts slots 1 to count into ranking order, most runs first, by the
/// exchange sort whose order among equal runs the report shows.
void rankByRuns(DoorTable& table);

/// The slot (1 to count) that holds `name`, or 0 when no slot does.
int findDoor(const DoorTable& table, std::string_view name);

// For a piece of the tracking file tallied on its own, whose minutes are
// summed up apart and whose doors join the run's table later:

/// Empties the table and the totals' to-date, giving nothing back to the
/// text storage (the piece's area starts afresh).
void clearTable(DoorTable& table, ReportTotals& totals);

/// addRecord without the minutes: the to-date, the door's slot (a new
/// door with 0 runs and 0 minutes where no slot holds the name), its run
/// and the total runs, raising as addRecord does. Returns the slot index
/// (slot - 1).
int countRecordRun(DoorTable& table, ReportTotals& totals, const TrackingRecord& record);

/// Adds a door of `name` in the next slot with 0 runs and 0 minutes and
/// returns its slot index. The name must be new and the table not full;
/// raises 14 when the name does not fit the text storage.
int appendDoor(DoorTable& table, std::string_view name);

// --- the usual record, in line ----------------------------------------------

namespace door_table_detail {

inline constexpr uint32_t kCellMask = kNameIndexCells - 1;
inline constexpr int kCellBits = std::countr_zero(unsigned{kNameIndexCells});

inline uint64_t load64(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}

// The bytes of its two words that a name's key keeps, for each length of
// name from 0 to 16 (and for longer names the 16th's): its first bytes as
// they lie in memory.
struct KeyMasks {
  uint64_t head[17];
  uint64_t tail[17];
};
inline constexpr KeyMasks kKeyMasks = [] {
  KeyMasks masks{};
  for (size_t length = 0; length <= 16; ++length) {
    for (size_t byte = 0; byte < 16 && byte < length; ++byte) {
      const size_t shift =
          8 * (std::endian::native == std::endian::little ? byte % 8 : 7 - byte % 8);
      (byte < 8 ? masks.head : masks.tail)[length] |= uint64_t{0xFF} << shift;
    }
  }
  return masks;
}();

// The key of a name that views the reader's block, from whole words read
// from the name's start: the block's slack lets 16 bytes be read whatever
// the name's length, and the bytes past its end are dropped. A key's words
// are the name's first 16 bytes, zero past its end.
inline NameKey keyOfBlockText(std::string_view name) {
  static_assert(kReadableFromBlockText >= 16);
  const size_t size = name.size();
  const size_t masked = std::min<size_t>(size, 16);
  return {load64(name.data()) & kKeyMasks.head[masked],
          load64(name.data() + 8) & kKeyMasks.tail[masked], size};
}

// Mixes the key and any bytes after the 16 it holds into the high bits,
// from which the cell is taken: a product's high bits depend on every bit
// of the factor, so names alike but for one byte (door numbers) spread
// over the cells. Only the spread matters, never the value.
inline uint32_t cellOfName(const NameKey& key, std::string_view name) {
  uint64_t hash = key.head ^ (key.tail * 0x9E3779B97F4A7C15u) ^ key.length;
  for (size_t at = 16; at < name.size(); at += 8) {
    // The last word may overlap bytes already mixed; the length keeps such
    // names apart.
    hash = (hash ^ load64(name.data() + std::min(at, name.size() - 8))) * 0xFF51AFD7ED558CCDu;
  }
  return static_cast<uint32_t>((hash * 0xBF58476D1CE4E5B9u) >> (64 - kCellBits));
}

// Copies `count` bytes between texts that do not overlap. Texts of a
// record are short and mostly of one length, so the branches are taken
// the same way record after record.
inline void copyText(char* to, const char* from, size_t count) {
  if (count >= 8 && count <= 16) {
    const uint64_t head = load64(from);
    const uint64_t tail = load64(from + count - 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + count - 8, &tail, 8);
  } else if (count >= 4 && count < 8) {
    uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + count - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + count - 4, &tail, 4);
  } else if (count != 0) {
    std::memcpy(to, from, count);
  }
}

// Run counts wrap past the top of the signed 32-bit range instead of
// failing; the addition is done unsigned so that wrapping is defined.
inline int32_t countRun(int32_t runs) {
  return static_cast<int32_t>(static_cast<uint32_t>(runs) + 1u);
}

// Whether `minutes` is a whole number below 2^31 in magnitude, the usual
// kind, and which: its sum with a 32-bit whole number is exact in 64 bits
// and has nothing to round. Truncation gives the number itself; for any
// other value |minutes| < 2^23, so the truncated value is a float of its
// own and differs from it. A not-a-number fails the first test.
[[gnu::always_inline]] inline bool isWholeMinutes(float minutes, int64_t& whole) {
  if (!(std::fabs(minutes) < 0x1p31f)) return false;
  whole = static_cast<int64_t>(minutes);
  return static_cast<float>(whole) == minutes;
}

// The slot of the name of at most 16 bytes whose key is `key`, found in
// the index from its cell on, or 0 with `cell` the empty cell where it
// would go: for such a name the key alone tells.
[[gnu::always_inline]] inline int probeShortName(const DoorTable& table, const NameKey& key,
                                                 std::string_view name, uint32_t& cell) {
  cell = cellOfName(key, name);
  int slot;
  while ((slot = table.nameIndex[cell]) != 0 && !(table.nameKey[slot - 1] == key))
    cell = (cell + 1) & kCellMask;
  return slot;
}

}  // namespace door_table_detail

/// The slot (1 to count) of the door named `name`, a text that views the
/// reader's block (kReadableFromBlockText bytes readable from its start)
/// of at most 16 bytes, or 0 when no slot holds it.
inline int findShortBlockDoor(const DoorTable& table, std::string_view name) {
  uint32_t cell;
  return door_table_detail::probeShortName(table, door_table_detail::keyOfBlockText(name), name,
                                           cell);
}

/// The date of a record as long as the to-date becomes the to-date: only
/// its bytes change, and its room stays.
inline void copyToDate(ReportTotals& totals, std::string_view date) {
  door_table_detail::copyText(totals.toDate.data(), date.data(), date.size());
}

/// Counts a run of the door in slot index `i` with `whole` minutes, a
/// whole number of magnitude below 2^31, as addRecord does, when both sums
/// stay within the signed 32-bit range; false, with nothing changed, when
/// one would leave it (addRecord then raises 6).
[[gnu::always_inline]] inline bool countWholeMinutes(DoorTable& table, ReportTotals& totals, int i,
                                                     int64_t whole) {
  const int64_t doorSum = table.minutes[i] + whole;
  const int64_t total = totals.totalMinutes + whole;
  if (doorSum < kLeastMinutesSum || doorSum > kMostMinutesSum || total < kLeastMinutesSum ||
      total > kMostMinutesSum)
    return false;
  table.runs[i] = door_table_detail::countRun(table.runs[i]);
  table.minutes[i] = static_cast<int32_t>(doorSum);
  totals.totalRuns = door_table_detail::countRun(totals.totalRuns);
  totals.totalMinutes = static_cast<int32_t>(total);
  return true;
}

// The usual record: its date as long as the one before, so that the
// to-date only has its bytes overwritten and its room stays; its door name
// viewing the block and of at most 16 bytes, so that its key is the whole
// name; its door known; its minutes a whole number; both sums within range.
inline void addRecord(DoorTable& table, ReportTotals& totals, const TrackingRecord& record) {
  const std::string_view date = record.date();
  const std::string_view name = record.doorName();
  int64_t whole;
  if (totals.toDate.size() == date.size() && record.viewsBlock && name.size() <= 16 &&
      door_table_detail::isWholeMinutes(record.minutes, whole)) [[likely]] {
    const int slot = findShortBlockDoor(table, name);
    if (slot != 0 && countWholeMinutes(table, totals, slot - 1, whole)) [[likely]] {
      copyToDate(totals, date);
      return;
    }
  }
  addRecordStepByStep(table, totals, record);
}

}  // namespace quilmar

#endif  // QUILMAR_REPORT_DOOR_TABLE_H_
