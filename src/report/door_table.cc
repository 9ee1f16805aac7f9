#include "report/door_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "textio/field_reader.h"
#include "textio/run_time_error.h"
#include "textio/text_storage.h"

namespace quilmar {

using namespace door_table_detail;

namespace {

static_assert((kNameIndexCells & (kNameIndexCells - 1)) == 0,
              "the probe sequence wraps with a mask");
static_assert(kNameIndexCells > kDoorSlots,
              "a name that is not in the index must meet an empty cell");

// A name's key (see keyOfBlockText) from a copy of its first 16 bytes.
[[gnu::noinline]] NameKey keyOf(std::string_view name) {
  char bytes[16] = {};
  if (!name.empty()) std::memcpy(bytes, name.data(), std::min<size_t>(name.size(), 16));
  return {load64(bytes), load64(bytes + 8), name.size()};
}

// Whether `name`, whose key is the key of slot `i`, is that slot's name:
// only the bytes after the 16 that the key holds are left to compare.
bool restIsEqual(const DoorTable& table, int i, std::string_view name) {
  return name.size() <= 16 ||
         std::memcmp(table.name[i].data() + 16, name.data() + 16, name.size() - 16) == 0;
}

// The cell that holds `name`'s slot, or the empty cell where it would go.
[[gnu::always_inline]] inline int cellFor(const DoorTable& table, const NameKey& key,
                                          std::string_view name) {
  uint32_t cell = cellOfName(key, name);
  while (true) {
    const int slot = table.nameIndex[cell];
    if (slot == 0 || (table.nameKey[slot - 1] == key && restIsEqual(table, slot - 1, name)))
      return static_cast<int>(cell);
    cell = (cell + 1) & kCellMask;
  }
}

void clearIndex(DoorTable& table) {
  std::memset(table.nameIndex, 0, sizeof table.nameIndex);
}

void indexSlot(DoorTable& table, int slot) {
  const std::string& name = table.name[slot - 1];
  table.nameIndex[cellFor(table, table.nameKey[slot - 1], name)] = static_cast<int16_t>(slot);
}

[[gnu::noinline]] void assignTextOfOtherLength(std::string& stored, std::string_view text) {
  stored.assign(text);
}

// An assignment to a stored text: the new text must fit once the old one
// is given up, or the old one stays and 14 is raised. A text of the same
// length as before, as a record's date mostly is, only has its bytes
// overwritten.
[[gnu::always_inline]] inline void assignStoredText(std::string& stored, std::string_view text) {
  replaceText(stored.size(), text.size());
  if (stored.size() == text.size())
    copyText(stored.data(), text.data(), text.size());
  else
    assignTextOfOtherLength(stored, text);
}

// An exact sum as a signed 32-bit whole number; raises 6, "Overflow",
// outside that range.
[[gnu::always_inline]] inline int32_t checkedSum(int64_t sum) {
  if (sum < kLeastMinutesSum || sum > kMostMinutesSum) raiseRunTimeError(kOverflow);
  return static_cast<int32_t>(sum);
}

// addMinutes for any value: the exact sum rounded. Kept out of line, so
// that the usual whole minutes take the short way in line.
[[gnu::noinline]] int32_t addMinutesRounding(int32_t whole, float minutes) {
  const uint32_t bits = std::bit_cast<uint32_t>(minutes);
  const bool negative = (bits >> 31) != 0;
  const uint32_t biasedExponent = (bits >> 23) & 0xFFu;
  const uint32_t fraction = bits & 0x7FFFFFu;
  if (biasedExponent == 0xFFu) raiseRunTimeError(kOverflow);

  // minutes = +-significand * 2^exponent exactly, significand < 2^24.
  const int64_t significand =
      biasedExponent == 0 ? fraction : (fraction | 0x800000u);
  const int exponent =
      biasedExponent == 0 ? -149 : static_cast<int>(biasedExponent) - 150;
  const int64_t signedSignificand = negative ? -significand : significand;

  int64_t sum;
  if (exponent >= 0) {
    // A whole number. With an exponent of 9 or more |minutes| >= 2^23 * 2^9
    // = 2^32, and no 32-bit whole number brings the sum back into range;
    // below that the sum is exact in 64 bits (|minutes| < 2^33).
    if (exponent >= 9) raiseRunTimeError(kOverflow);
    sum = whole + signedSignificand * (int64_t{1} << exponent);
  } else if (exponent <= -25) {
    // |minutes| < 2^24 * 2^-25 = 1/2: the sum lies less than half way to
    // either neighbour of `whole`, so `whole` is nearest and never a tie.
    sum = whole;
  } else {
    // Count in units of 2^exponent: whole * 2^k + significand is exact in
    // 64 bits (|whole| * 2^24 < 2^55), and rounding its quotient by 2^k to
    // nearest, ties to even, rounds the exact sum.
    const int k = -exponent;
    const int64_t scaled = whole * (int64_t{1} << k) + signedSignificand;
    int64_t quotient = scaled >> k;  // floor, the remainder is never negative
    const int64_t remainder = scaled - quotient * (int64_t{1} << k);
    const int64_t half = int64_t{1} << (k - 1);
    if (remainder > half || (remainder == half && (quotient & 1) != 0))
      ++quotient;
    sum = quotient;
  }
  return checkedSum(sum);
}

}  // namespace

int32_t addMinutes(int32_t whole, float minutes) {
  int64_t wholeMinutes;
  if (isWholeMinutes(minutes, wholeMinutes)) return checkedSum(whole + wholeMinutes);
  return addMinutesRounding(whole, minutes);
}

void startTable(DoorTable& table, ReportTotals& totals,
                const TrackingRecord& first) {
  clearIndex(table);
  table.count = 1;
  assignStoredText(table.name[0], first.doorName());
  table.nameKey[0] = keyOf(first.doorName());
  table.minutes[0] = first.wholeMinutes;
  table.runs[0] = 1;
  indexSlot(table, 1);

  totals.totalRuns = 1;
  totals.totalMinutes = first.wholeMinutes;
  assignStoredText(totals.fromDate, first.date());
  assignStoredText(totals.toDate, {});
}

namespace {

// The rest of addRecord for a name that no slot holds, which empty `cell`
// of the index is to hold. Kept out of line: new names are rare.
[[gnu::noinline]] void addNewDoor(DoorTable& table, ReportTotals& totals, std::string_view name,
                                  const NameKey& key, int cell, float minutes) {
  // Nothing beyond the last slot is ever written.
  if (table.count >= kDoorSlots) raiseRunTimeError(kSubscriptOutOfRange);
  const int slot = table.count + 1;
  const int i = slot - 1;
  assignStoredText(table.name[i], name);
  table.nameKey[i] = key;
  table.count = static_cast<int16_t>(slot);
  table.nameIndex[cell] = static_cast<int16_t>(slot);
  table.minutes[i] = addMinutes(0, minutes);
  table.runs[i] = 1;
  totals.totalRuns = countRun(totals.totalRuns);
  totals.totalMinutes = addMinutes(totals.totalMinutes, minutes);
}

// The rest of addRecord for the door in slot index `i`: its run and the
// minutes, the door's sum first, then the total's, each raising as it
// leaves the range.
[[gnu::always_inline]] inline void countRecord(DoorTable& table, ReportTotals& totals, int i,
                                               float minutes) {
  table.runs[i] = countRun(table.runs[i]);
  table.minutes[i] = addMinutes(table.minutes[i], minutes);
  totals.totalRuns = countRun(totals.totalRuns);
  totals.totalMinutes = addMinutes(totals.totalMinutes, minutes);
}

// addRecord for every record, step by step.
[[gnu::noinline]] void addAnyRecord(DoorTable& table, ReportTotals& totals,
                                    const TrackingRecord& record) {
  assignStoredText(totals.toDate, record.date());
  const std::string_view name = record.doorName();
  const NameKey key = record.viewsBlock ? keyOfBlockText(name) : keyOf(name);
  const int cell = cellFor(table, key, name);
  const int slot = table.nameIndex[cell];
  if (slot == 0)
    addNewDoor(table, totals, name, key, cell, record.minutes);
  else
    countRecord(table, totals, slot - 1, record.minutes);
}

// countRecord for minutes that are not a whole number.
[[gnu::noinline]] void countRecordRounding(DoorTable& table, ReportTotals& totals, int i,
                                           float minutes) {
  countRecord(table, totals, i, minutes);
}

}  // namespace

// Today's whole way, with the short way of the usual record first, which
// addRecord has taken in line unless the record differs from it.
void addRecordStepByStep(DoorTable& table, ReportTotals& totals, const TrackingRecord& record) {
  const std::string_view date = record.date();
  const std::string_view name = record.doorName();
  if (totals.toDate.size() != date.size() || !record.viewsBlock || name.size() > 16)
    return addAnyRecord(table, totals, record);
  copyText(totals.toDate.data(), date.data(), date.size());

  const NameKey key = keyOfBlockText(name);
  uint32_t cell;
  const int slot = probeShortName(table, key, name, cell);
  if (slot == 0) return addNewDoor(table, totals, name, key, static_cast<int>(cell), record.minutes);

  const int i = slot - 1;
  int64_t wholeMinutes;
  if (!isWholeMinutes(record.minutes, wholeMinutes))
    return countRecordRounding(table, totals, i, record.minutes);
  table.runs[i] = countRun(table.runs[i]);
  table.minutes[i] = checkedSum(table.minutes[i] + wholeMinutes);
  totals.totalRuns = countRun(totals.totalRuns);
  totals.totalMinutes = checkedSum(totals.totalMinutes + wholeMinutes);
}

void rankByRuns(DoorTable& table) {
  const int n = table.count;
  for (int i = 0; i < n - 1; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (table.runs[i] < table.runs[j]) {
        std::swap(table.name[i], table.name[j]);
        std::swap(table.nameKey[i], table.nameKey[j]);
        std::swap(table.runs[i], table.runs[j]);
        std::swap(table.minutes[i], table.minutes[j]);
      }
    }
  }
  // The names have moved between slots.
  clearIndex(table);
  for (int slot = 1; slot <= n; ++slot) indexSlot(table, slot);
}

int findDoor(const DoorTable& table, std::string_view name) {
  return table.nameIndex[cellFor(table, keyOf(name), name)];
}

void clearTable(DoorTable& table, ReportTotals& totals) {
  clearIndex(table);
  for (int i = 0; i < table.count; ++i) {
    table.name[i].clear();
    table.runs[i] = 0;
    table.minutes[i] = 0;
  }
  table.count = 0;
  totals.toDate.clear();
}

namespace {

// Puts `name`, known to no slot and meant for empty `cell`, in the next
// slot; the caller has made sure there is one.
int placeDoor(DoorTable& table, std::string_view name, const NameKey& key, int cell) {
  const int i = table.count;
  assignStoredText(table.name[i], name);
  table.nameKey[i] = key;
  table.count = static_cast<int16_t>(i + 1);
  table.nameIndex[cell] = static_cast<int16_t>(i + 1);
  table.runs[i] = 0;
  table.minutes[i] = 0;
  return i;
}

}  // namespace

int countRecordRun(DoorTable& table, ReportTotals& totals, const TrackingRecord& record) {
  assignStoredText(totals.toDate, record.date());
  const std::string_view name = record.doorName();
  const NameKey key = record.viewsBlock ? keyOfBlockText(name) : keyOf(name);
  const int cell = cellFor(table, key, name);
  int i = table.nameIndex[cell] - 1;
  if (i < 0) {
    if (table.count >= kDoorSlots) raiseRunTimeError(kSubscriptOutOfRange);
    i = placeDoor(table, name, key, cell);
  }
  table.runs[i] = countRun(table.runs[i]);
  totals.totalRuns = countRun(totals.totalRuns);
  return i;
}

int appendDoor(DoorTable& table, std::string_view name) {
  if (table.count >= kDoorSlots) raiseRunTimeError(kSubscriptOutOfRange);
  const NameKey key = keyOf(name);
  return placeDoor(table, name, key, cellFor(table, key, name));
}

}  // namespace quilmar
