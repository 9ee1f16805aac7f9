#include "report/door_table.h"

#include <bit>
#include <cstring>
#include <utility>

#include "textio/run_time_error.h"
#include "textio/text_storage.h"

namespace quilmar {

namespace {

static_assert((kNameIndexCells & (kNameIndexCells - 1)) == 0,
              "the probe sequence wraps with a mask");
static_assert(kNameIndexCells > kDoorSlots,
              "a name that is not in the index must meet an empty cell");

uint64_t load64(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}

uint64_t load32(const char* bytes) {
  uint32_t word;
  std::memcpy(&word, bytes, 4);
  return word;
}

// Mixes the name eight bytes at a time, then mixes every bit of the state
// into every bit of the result, so that names alike but for one byte (door
// numbers) spread over the cells. The last bytes are read in whole words
// that may overlap bytes already mixed; the length, mixed in first, keeps
// such names apart. Only the spread matters, never the value, so the byte
// order of the machine may change it freely.
uint64_t hashName(std::string_view name) {
  const char* bytes = name.data();
  const size_t size = name.size();
  uint64_t hash = 0x9E3779B97F4A7C15u ^ size;
  uint64_t tail;
  if (size >= 8) {
    for (size_t at = 0; at + 8 < size; at += 8) {
      hash = (hash ^ load64(bytes + at)) * 0xBF58476D1CE4E5B9u;
      hash ^= hash >> 32;
    }
    tail = load64(bytes + size - 8);
  } else if (size >= 4) {
    tail = load32(bytes) | load32(bytes + size - 4) << 32;
  } else if (size > 0) {
    tail = static_cast<uint64_t>(static_cast<unsigned char>(bytes[0])) |
           static_cast<uint64_t>(static_cast<unsigned char>(bytes[size / 2])) << 8 |
           static_cast<uint64_t>(static_cast<unsigned char>(bytes[size - 1])) << 16;
  } else {
    tail = 0;
  }
  hash ^= tail;
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDu;
  hash ^= hash >> 33;
  hash *= 0xC4CEB9FE1A85EC53u;
  hash ^= hash >> 33;
  return hash;
}

constexpr uint32_t kCellMask = kNameIndexCells - 1;

// The cell that holds `name`'s slot, or the empty cell where it would go.
int cellFor(const DoorTable& table, std::string_view name) {
  uint32_t cell = static_cast<uint32_t>(hashName(name)) & kCellMask;
  while (true) {
    const int slot = table.nameIndex[cell];
    if (slot == 0 || table.name[slot - 1] == name) return static_cast<int>(cell);
    cell = (cell + 1) & kCellMask;
  }
}

void clearIndex(DoorTable& table) {
  std::memset(table.nameIndex, 0, sizeof table.nameIndex);
}

void indexSlot(DoorTable& table, int slot) {
  table.nameIndex[cellFor(table, table.name[slot - 1])] =
      static_cast<int16_t>(slot);
}

// An assignment to a stored text: the new text must fit once the old one
// is given up, or the old one stays and 14 is raised.
void assignStoredText(std::string& stored, std::string_view text) {
  replaceText(stored.size(), text.size());
  stored.assign(text);
}

// Run counts wrap past the top of the signed 32-bit range instead of
// failing; the addition is done unsigned so that wrapping is defined.
int32_t countRun(int32_t runs) {
  return static_cast<int32_t>(static_cast<uint32_t>(runs) + 1u);
}

}  // namespace

int32_t addMinutes(int32_t whole, float minutes) {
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
  if (sum < INT32_MIN || sum > INT32_MAX) raiseRunTimeError(kOverflow);
  return static_cast<int32_t>(sum);
}

void startTable(DoorTable& table, ReportTotals& totals,
                const TrackingRecord& first) {
  clearIndex(table);
  table.count = 1;
  assignStoredText(table.name[0], first.doorName);
  table.minutes[0] = first.wholeMinutes;
  table.runs[0] = 1;
  indexSlot(table, 1);

  totals.totalRuns = 1;
  totals.totalMinutes = first.wholeMinutes;
  assignStoredText(totals.fromDate, first.date);
  assignStoredText(totals.toDate, {});
}

void addRecord(DoorTable& table, ReportTotals& totals,
               const TrackingRecord& record) {
  assignStoredText(totals.toDate, record.date);

  const int cell = cellFor(table, record.doorName);
  int slot = table.nameIndex[cell];
  if (slot != 0) {
    const int i = slot - 1;
    table.runs[i] = countRun(table.runs[i]);
    table.minutes[i] = addMinutes(table.minutes[i], record.minutes);
  } else {
    // Nothing beyond the last slot is ever written.
    if (table.count >= kDoorSlots) raiseRunTimeError(kSubscriptOutOfRange);
    slot = table.count + 1;
    const int i = slot - 1;
    assignStoredText(table.name[i], record.doorName);
    table.count = static_cast<int16_t>(slot);
    table.nameIndex[cell] = static_cast<int16_t>(slot);
    table.minutes[i] = addMinutes(0, record.minutes);
    table.runs[i] = 1;
  }
  totals.totalRuns = countRun(totals.totalRuns);
  totals.totalMinutes = addMinutes(totals.totalMinutes, record.minutes);
}

void rankByRuns(DoorTable& table) {
  const int n = table.count;
  for (int i = 0; i < n - 1; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (table.runs[i] < table.runs[j]) {
        std::swap(table.name[i], table.name[j]);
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
  return table.nameIndex[cellFor(table, name)];
}

}  // namespace quilmar
