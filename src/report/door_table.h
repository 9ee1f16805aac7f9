// The door table: one entry per distinct door name in order of first
// appearance, with its runs and minutes, the totals and the date range, and
// the ranking by runs that the report shows.
#ifndef QUILMAR_REPORT_DOOR_TABLE_H_
#define QUILMAR_REPORT_DOOR_TABLE_H_

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "report/tracking_record.h"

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

/// `whole` plus the exact value of `minutes`, rounded to the nearest whole
/// number, ties to even; raises 6, "Overflow", outside the signed 32-bit
/// range, and for an infinity or not-a-number, which no sum can hold.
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
void addRecord(DoorTable& table, ReportTotals& totals,
               const TrackingRecord& record);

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

}  // namespace quilmar

#endif  // QUILMAR_REPORT_DOOR_TABLE_H_
