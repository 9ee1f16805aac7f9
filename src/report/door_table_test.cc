#include "report/door_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "textio/field_reader.h"
#include "textio/run_time_error.h"
#include "testing/test_support.h"
#include "textio/text_storage.h"

namespace quilmar {
namespace {

using namespace std::string_literals;
using test_support::errorOf;

// Records view their texts, so `date` and `door` must outlive them.
TrackingRecord firstRecord(std::string_view date, std::string_view door,
                           int32_t wholeMinutes) {
  TrackingRecord record;
  record.text[kDate] = date;
  record.text[kDoorName] = door;
  record.wholeMinutes = wholeMinutes;
  return record;
}

TrackingRecord laterRecord(std::string_view date, std::string_view door, float minutes) {
  TrackingRecord record;
  record.text[kDate] = date;
  record.text[kDoorName] = door;
  record.minutes = minutes;
  return record;
}

class DoorTableTest : public testing::Test {
 protected:
  void SetUp() override { resetTextStorage(); }

  // A new table and totals over an empty text storage, for the next case.
  void fresh() {
    resetTextStorage();
    table_ = std::make_unique<DoorTable>();
    totals = ReportTotals();
  }

  void start(const std::string& door, int32_t minutes = 0,
             const std::string& date = "01-01-2000") {
    startTable(table(), totals, firstRecord(date, door, minutes));
  }
  void add(const std::string& door, float minutes = 0,
           const std::string& date = "01-02-2000") {
    addRecord(table(), totals, laterRecord(date, door, minutes));
  }
  // The same record as the plain-line reader gives it: its texts view a
  // block, with bytes after them that must change nothing (as the reader's
  // block has kReadableFromBlockText readable bytes after any text).
  void addViewingBlock(const std::string& door, float minutes, const std::string& date) {
    block_.assign(date);
    block_.append(door);
    block_.append(kReadableFromBlockText, '\xA5');
    TrackingRecord record = laterRecord(std::string_view(block_).substr(0, date.size()),
                                        std::string_view(block_).substr(date.size(), door.size()),
                                        minutes);
    record.viewsBlock = true;
    addRecord(table(), totals, record);
  }
  // The doors in slot order, as name:runs:minutes.
  std::vector<std::string> slots() const {
    std::vector<std::string> result;
    for (int i = 0; i < table().count; ++i)
      result.push_back(table().name[i] + ":" + std::to_string(table().runs[i]) +
                       ":" + std::to_string(table().minutes[i]));
    return result;
  }

  DoorTable& table() { return *table_; }
  const DoorTable& table() const { return *table_; }

  std::unique_ptr<DoorTable> table_ = std::make_unique<DoorTable>();
  ReportTotals totals;
  std::string block_;
};

// --- addMinutes -----------------------------------------------------------

struct MinutesCase {
  int32_t whole;
  float minutes;
  int64_t expected;  // outside the int32 range: Overflow expected
};

constexpr float kNextAboveHalf = 0.50000006f;     // 0.5 + 2^-24
constexpr float kNextBelowHalf = 0.49999997f;     // 0.5 - 2^-25
constexpr float kNextBelowOne = 0.99999994f;      // 1 - 2^-24
constexpr float kLargestBelow2To31 = 2147483520.0f;  // 2^31 - 2^7

TEST(AddMinutesTest, SumIsExactThenRoundedToNearestEven) {
  static_assert(kNextAboveHalf == 0.5f + 0x1p-24f);
  static_assert(kNextBelowHalf == 0.5f - 0x1p-25f);
  const MinutesCase cases[] = {
      {0, 2.5f, 2},
      {0, 3.5f, 4},
      {0, -2.5f, -2},
      {0, -3.5f, -4},
      {0, 0.49f, 0},
      {0, 0.5f, 0},
      {1, 0.5f, 2},
      {-1, -0.5f, -2},
      {-3, 0.5f, -2},
      {7, -7.5f, 0},
      {0, -0.0f, 0},
      {5, std::numeric_limits<float>::denorm_min(), 5},
      {-5, -std::numeric_limits<float>::denorm_min(), -5},
      // The exact sum decides where a wider-but-rounded one would not:
      // in double 2^30 + 0.5 + 2^-24 is 2^30 + 0.5, a tie that goes to 2^30.
      {1 << 30, kNextAboveHalf, (1 << 30) + 1},
      {-(1 << 30), -kNextAboveHalf, -(1 << 30) - 1},
      {1 << 30, kNextBelowHalf, 1 << 30},
      {0, kNextAboveHalf, 1},
      {0, kNextBelowHalf, 0},
      {3, -kNextBelowHalf, 3},
      {0, kNextBelowOne, 1},
      {1, kNextBelowOne, 2},
      {1000000, 0.1f, 1000000},
      {-100, 40.75f, -59},
      {0, 16777215.0f, 16777215},
      {0, kLargestBelow2To31, 2147483520},
      {127, kLargestBelow2To31, INT32_MAX},
      {-1, 2147483648.0f, INT32_MAX},
      {0, -2147483648.0f, INT32_MIN},
      {INT32_MAX, 0.49f, INT32_MAX},
      {INT32_MAX, -0.5f, INT32_MAX - 1},
      {INT32_MIN, -0.5f, INT32_MIN},  // -2^31 - 0.5 ties to the even -2^31
      {INT32_MIN, 0.5f, INT32_MIN},
      {INT32_MIN, 4294967040.0f, 2147483392},
      // Out of range.
      {INT32_MAX, 0.5f, int64_t{INT32_MAX} + 1},  // ties to the even 2^31
      {INT32_MAX, 1.0f, int64_t{INT32_MAX} + 1},
      {INT32_MIN, -0.51f, int64_t{INT32_MIN} - 1},
      {INT32_MIN, -1.0f, int64_t{INT32_MIN} - 1},
      {0, 2147483648.0f, int64_t{1} << 31},
      {128, kLargestBelow2To31, int64_t{1} << 31},
      {-1, -2147483648.0f, int64_t{INT32_MIN} - 1},
      {0, 3.0e9f, 3000000000},
      {INT32_MIN, 4294967296.0f, int64_t{1} << 31},
      {0, FLT_MAX, INT64_MAX},
      {INT32_MIN, FLT_MAX, INT64_MAX},
      {0, -FLT_MAX, INT64_MIN},
      {INT32_MAX, -FLT_MAX, INT64_MIN},
  };
  for (const MinutesCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.whole << " + " << c.minutes);
    if (c.expected < INT32_MIN || c.expected > INT32_MAX) {
      EXPECT_EQ(errorOf([&] { addMinutes(c.whole, c.minutes); }), kOverflow);
    } else {
      EXPECT_EQ(addMinutes(c.whole, c.minutes), c.expected);
    }
  }
}

TEST(AddMinutesTest, NoValueBeyondTheRealsIsAdded) {
  for (float minutes : {std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_EQ(errorOf([&] { addMinutes(0, minutes); }), kOverflow) << minutes;
  }
}

// Whole minutes are added as they stand, whatever their size; any others
// are rounded with the sum.
TEST(AddMinutesTest, WholeMinutesAreAddedAsTheyStand) {
  for (float minutes : {0.0f, -0.0f, 7.0f, -40.0f, 16777215.0f, kLargestBelow2To31, 2147483648.0f,
                        -2147483648.0f, 3.0e9f}) {
    EXPECT_TRUE(isWholeMinutes(minutes)) << minutes;
    if (std::fabs(minutes) < 2147483648.0f) {
      EXPECT_EQ(addMinutes(7, minutes), 7 + static_cast<int64_t>(minutes)) << minutes;
    }
  }
  for (float minutes : {2.5f, -0.5f, 0.1f, kNextAboveHalf, kNextBelowOne, 16777.215f,
                        std::numeric_limits<float>::denorm_min(),
                        std::numeric_limits<float>::quiet_NaN()})
    EXPECT_FALSE(isWholeMinutes(minutes)) << minutes;
}

// Where the double sum of the two values is exact (a float no finer than
// 2^-21 beside a 32-bit whole number needs at most 53 bits), rounding it in
// double is an independent reference.
TEST(AddMinutesTest, AgreesWithExactDoubleSums) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int32_t> anyWhole(INT32_MIN, INT32_MAX);
  std::uniform_int_distribution<int> exponent(-21, 9);
  std::uniform_int_distribution<uint32_t> significand(0x800000u, 0xFFFFFFu);
  for (int n = 0; n < 200000; ++n) {
    const int32_t whole = n % 4 == 0 ? anyWhole(random) >> 8 : anyWhole(random);
    float minutes = std::ldexp(static_cast<float>(significand(random)),
                               exponent(random));
    if (random() & 1) minutes = -minutes;
    const double reference =
        std::nearbyint(static_cast<double>(whole) + static_cast<double>(minutes));
    if (reference < INT32_MIN || reference > INT32_MAX) {
      ASSERT_EQ(errorOf([&] { addMinutes(whole, minutes); }), kOverflow)
          << whole << " + " << minutes;
    } else {
      ASSERT_EQ(addMinutes(whole, minutes), static_cast<int32_t>(reference))
          << whole << " + " << minutes;
    }
  }
}

// --- the tally ------------------------------------------------------------

TEST_F(DoorTableTest, FirstRecordFillsSlotOneWithItsWholeMinutes) {
  start("Front", -17, "03-04-1999");
  EXPECT_EQ(slots(), (std::vector<std::string>{"Front:1:-17"}));
  EXPECT_EQ(totals.totalRuns, 1);
  EXPECT_EQ(totals.totalMinutes, -17);
  EXPECT_EQ(totals.fromDate, "03-04-1999");
  EXPECT_EQ(totals.toDate, "");

  add("Front", 2.0f, "03-05-1999");
  add("Back", 1.0f, "03-06-1999");
  EXPECT_EQ(totals.fromDate, "03-04-1999");
  EXPECT_EQ(totals.toDate, "03-06-1999");
}

TEST_F(DoorTableTest, NamesAreEqualOnlyByteForByte) {
  start("Front");
  for (const char* name : {"FRONT", "Front ", "front", " Front", "", "Front",
                           "", "Front ", "Fr\0nt"})
    add(name);
  add(std::string("Fr\0nt", 5));
  EXPECT_EQ(slots(), (std::vector<std::string>{
                         "Front:2:0", "FRONT:1:0", "Front :2:0", "front:1:0",
                         " Front:1:0", ":2:0", "Fr:1:0",
                         std::string("Fr\0nt", 5) + ":1:0"}));
  EXPECT_EQ(totals.totalRuns, 11);
  EXPECT_EQ(findDoor(table(), "Front "), 3);
  EXPECT_EQ(findDoor(table(), "Gate"), 0);
}

TEST_F(DoorTableTest, HalvesRoundPerSumSoTheTotalMayDiffer) {
  start("Front", 1);
  add("Back", 0.5f);  // Back 0, total 1.5 -> 2
  EXPECT_EQ(slots(), (std::vector<std::string>{"Front:1:1", "Back:1:0"}));
  EXPECT_EQ(totals.totalMinutes, 2);

  add("Side", 2.5f);
  add("Gate", 3.5f);
  add("Hall", -2.5f);
  EXPECT_EQ(slots(), (std::vector<std::string>{"Front:1:1", "Back:1:0",
                                               "Side:1:2", "Gate:1:4",
                                               "Hall:1:-2"}));
  // 2 + 2.5 -> 4 (tie to even), 4 + 3.5 -> 8 (tie to even), 8 - 2.5 -> 6.
  EXPECT_EQ(totals.totalMinutes, 6);
}

TEST_F(DoorTableTest, NegativeMinutesLowerDoorAndTotal) {
  start("Front", 10);
  add("Front", -25.0f);
  add("Back", -4.0f);
  EXPECT_EQ(slots(), (std::vector<std::string>{"Front:2:-15", "Back:1:-4"}));
  EXPECT_EQ(totals.totalMinutes, -19);
}

TEST_F(DoorTableTest, MinutesPastTheRangeOverflow) {
  // The total leaves the range while the new door stays inside.
  start("Front", INT32_MAX);
  EXPECT_EQ(errorOf([&] { add("Back", 1.0f); }), kOverflow);

  // The door leaves the range while the total, lowered by another door,
  // stays inside.
  fresh();
  start("Front", 2147483000);
  add("Back", -1000.0f);
  EXPECT_EQ(errorOf([&] { add("Front", 1000.0f); }), kOverflow);
  EXPECT_EQ(totals.totalMinutes, 2147482000);  // the failing sum was the door's

  // A single value that rounds outside the range, new door or known door.
  for (float huge : {2147483648.0f, -2147483904.0f, 3.0e9f, FLT_MAX, -FLT_MAX}) {
    SCOPED_TRACE(huge);
    for (const char* door : {"Front", "Back"}) {
      fresh();
      start("Front", 0);
      EXPECT_EQ(errorOf([&] { add(door, huge); }), kOverflow) << door;
    }
  }
}

TEST_F(DoorTableTest, RunCountsWrapInsteadOfFailing) {
  start("Front");
  table().runs[0] = INT32_MAX;
  totals.totalRuns = INT32_MAX;
  add("Front");
  EXPECT_EQ(table().runs[0], INT32_MIN);
  EXPECT_EQ(totals.totalRuns, INT32_MIN);
}

TEST_F(DoorTableTest, ThousandDoorsFitAndTheNextNameIsOutOfRange) {
  start("door0");
  for (int i = 1; i < kDoorSlots; ++i) add("door" + std::to_string(i), 1.0f);
  ASSERT_EQ(table().count, kDoorSlots);

  EXPECT_EQ(errorOf([&] { add("door1000", 1.0f); }), kSubscriptOutOfRange);
  EXPECT_EQ(table().count, kDoorSlots);
  EXPECT_EQ(findDoor(table(), "door1000"), 0);
  EXPECT_EQ(totals.totalRuns, kDoorSlots);

  // Known names are still counted with the table full.
  add("door999", 5.0f);
  add("door0", 5.0f);
  EXPECT_EQ(table().runs[999], 2);
  EXPECT_EQ(table().minutes[999], 6);
  EXPECT_EQ(table().runs[0], 2);
}

TEST_F(DoorTableTest, SubscriptIsCheckedBeforeTheNameIsStored) {
  start("door0");
  for (int i = 1; i < kDoorSlots; ++i) add("door" + std::to_string(i));
  chargeText(longestTextThatFits());
  EXPECT_EQ(errorOf([&] { add("a name that could never fit now"); }),
            kSubscriptOutOfRange);
}

// The cell of the name index a name takes in an empty table: where its
// probe run starts.
int homeCell(const std::string& name) {
  static DoorTable scratch;
  ReportTotals totals;
  startTable(scratch, totals, firstRecord("", name, 0));
  const int16_t* const cells = scratch.nameIndex;
  return static_cast<int>(std::find(cells, cells + kNameIndexCells, 1) - cells);
}

// Door names longer than the 16 bytes a key holds and alike in those 16
// have equal keys; only the bytes past the key tell them apart. Here the
// later name's probe run is made to reach the earlier one's cell: every
// cell from the later name's own up to it holds another door.
TEST_F(DoorTableTest, LongNamesAlikeInTheirFirstSixteenBytesStayApart) {
  for (const std::string& head : {"Garden door, wes"s, "Garden door, west side, upper"s}) {
    SCOPED_TRACE(head.size() + 1);
    // Of the names that differ in their last byte alone, a pair whose
    // cells lie closest, `later`'s cell before `earlier`'s.
    std::string earlier, later;
    int distance = kNameIndexCells;
    std::vector<int> cells(256);
    for (int last = 0; last < 256; ++last) cells[last] = homeCell(head + static_cast<char>(last));
    for (int e = 0; e < 256; ++e) {
      for (int l = 0; l < 256; ++l) {
        const int d = (cells[e] - cells[l] + kNameIndexCells) % kNameIndexCells;
        if (d > 0 && d < distance) {
          distance = d;
          earlier = head + static_cast<char>(e);
          later = head + static_cast<char>(l);
        }
      }
    }
    ASSERT_LT(distance, 100);
    // Fillers, each on one cell of the run.
    const int from = homeCell(later);
    std::vector<std::string> fillers;
    for (int n = 0; static_cast<int>(fillers.size()) < distance; ++n) {
      const std::string filler = "filler " + std::to_string(n);
      const int cell = homeCell(filler);
      if ((cell - from + kNameIndexCells) % kNameIndexCells < distance &&
          std::none_of(fillers.begin(), fillers.end(),
                       [&](const std::string& f) { return homeCell(f) == cell; }))
        fillers.push_back(filler);
    }
    fresh();
    start(earlier, 1);
    for (const std::string& filler : fillers) add(filler, 1.0f);
    add(later, 1.0f);
    add(earlier, 1.0f);
    ASSERT_EQ(table().count, distance + 2);
    EXPECT_EQ(findDoor(table(), earlier), 1);
    EXPECT_EQ(findDoor(table(), later), distance + 2);
    EXPECT_EQ(table().runs[0], 2);
    EXPECT_EQ(table().runs[distance + 1], 1);
  }
}

// The first record's name is the table's own copy; a later record's name
// views the line it was read from, with more bytes after it. Neither the
// lookup nor the index may look past the name's end.
TEST_F(DoorTableTest, ALongFirstNameSeenAgainInALongerTextIsTheSameDoor) {
  for (size_t length = 17; length <= 41; ++length) {
    SCOPED_TRACE(length);
    std::string name;
    for (size_t i = 0; i < length; ++i) name.push_back(static_cast<char>('A' + i % 26));
    fresh();
    start(name, 1);
    for (const char* after : {",Back,12\r\n", "\r\n", "x"}) {
      const std::string line = name + after + std::string(kReadableFromBlockText, '\0');
      TrackingRecord record = laterRecord("01-02-2000", std::string_view(line).substr(0, length), 1);
      for (bool viewBlock : {false, true}) {
        record.viewsBlock = viewBlock;
        addRecord(table(), totals, record);
      }
    }
    EXPECT_EQ(slots(), (std::vector<std::string>{name + ":7:7"}));
  }
}

// A later date as long as the one before takes the stored text's room in
// place: every byte of it must arrive, whatever the length. Each case
// changes one byte of a date of one length.
TEST_F(DoorTableTest, ADateOfTheSameLengthReplacesEveryByte) {
  for (bool viewBlock : {false, true}) {
    for (size_t length = 1; length <= 20; ++length) {
      for (size_t changed = 0; changed < length; ++changed) {
        SCOPED_TRACE(testing::Message() << "viewBlock " << viewBlock << ", length " << length
                                        << ", byte " << changed);
        std::string before(length, '2');
        std::string after = before;
        after[changed] = '3';
        // Views with readable bytes past them, as a block has.
        const std::string texts = before + std::string(16, '\0') + after +
                                  std::string(16, '\0') + "Front" + std::string(16, '\0');
        const std::string_view view = texts;
        fresh();
        start("Front", 0, "2026-01-01");
        for (std::string_view date : {view.substr(0, length), view.substr(length + 16, length)}) {
          TrackingRecord record = laterRecord(date, view.substr(2 * length + 32, 5), 1);
          record.viewsBlock = viewBlock;
          addRecord(table(), totals, record);
        }
        EXPECT_EQ(totals.toDate, after);
        if (HasFailure()) return;
      }
    }
  }
  // The case as a report shows it.
  fresh();
  start("Front", 0, "2026-01-01");
  add("Front", 1, "2026-01-12");
  add("Front", 1, "2026-01-13");
  EXPECT_EQ(totals.toDate, "2026-01-13");
}

// --- text storage ---------------------------------------------------------

TEST_F(DoorTableTest, NamesAndDatesHoldTheirRoom) {
  start("Front", 0, "01-01-2000");  // 5 -> 8, 10 -> 12
  EXPECT_EQ(textStorageInUse(), 20u);
  add("Front", 0, "1-2-2000");  // to-date 8 -> 10
  EXPECT_EQ(textStorageInUse(), 30u);
  add("Back", 0, "01-02-2000");  // to-date 10 -> 12, name 4 -> 6
  EXPECT_EQ(textStorageInUse(), 38u);
  add("", 0, "");  // an empty name and date take no room
  EXPECT_EQ(textStorageInUse(), 26u);
  EXPECT_EQ(table().count, 3);
}

TEST_F(DoorTableTest, NameTooLongForTheStorage) {
  const std::string longName(kTextStorageBytes, 'x');
  EXPECT_EQ(errorOf([&] { start(longName); }), kOutOfStringSpace);

  fresh();
  start("Front");
  EXPECT_EQ(errorOf([&] { add(longName); }), kOutOfStringSpace);
  EXPECT_EQ(table().count, 1);
  EXPECT_EQ(totals.totalRuns, 1);
}

TEST_F(DoorTableTest, ManyNamesRunOutOfStringSpace) {
  start(std::string(98, '0'));
  int added = 1;
  while (true) {
    const size_t inUse = textStorageInUse();
    const bool fits = longestTextThatFits() >= 98;
    std::string name(98, '-');
    name.replace(0, std::to_string(added).size(), std::to_string(added));
    const uint16_t error = errorOf([&] { add(name); });
    if (!fits) {
      EXPECT_EQ(error, kOutOfStringSpace);
      EXPECT_EQ(textStorageInUse(), inUse);
      break;
    }
    ASSERT_EQ(error, 0) << added;
    ++added;
  }
  // 44938 bytes less two 12-byte dates, 100 bytes a name.
  EXPECT_EQ(added, 449);
  EXPECT_EQ(table().count, 449);
  EXPECT_EQ(totals.totalRuns, 449);
}

// Records that view a block take the short way where they can (a date as
// long as the one before, a name of up to 16 bytes, a known door, whole
// minutes) and leave it where they differ; either way they must count
// exactly as the same records spelled out, failures included.
TEST_F(DoorTableTest, RecordsViewingTheBlockCountAsSpelledOutOnes) {
  const struct {
    const char* door;
    float minutes;
    const char* date;
  } kRecords[] = {
      {"Front", 3, "01-02-2000"},
      {"Back", 2, "01-02-2000"},
      {"Front", 4, "1-3-2000"},                      // date of another length
      {"Fron", 1, "01-03-2000"},                     // a prefix of a known name
      {"Front door number 1", 5, "01-03-2000"},      // longer than 16 bytes
      {"Front door number 2", 6, "01-03-2000"},      // the same first 16 bytes
      {"Front door number 1", 7, "01-04-2000"},
      {"Exactly16Bytes!!", 8, "01-04-2000"},
      {"Exactly16Bytes!!", 2.5f, "01-04-2000"},      // minutes rounded
      {"Exactly16Bytes!", 1, "01-04-2000"},
      {"", 1, "01-04-2000"},                         // the empty name
      {"", 1, ""},
      {"Back", 2147483000.0f, "01-05-2000"},         // the total overflows
  };
  auto transcript = [&](bool viewingBlock) {
    fresh();
    start("Front", 1);
    std::string shown;
    for (const auto& r : kRecords) {
      const uint16_t error = errorOf([&] {
        if (viewingBlock)
          addViewingBlock(r.door, r.minutes, r.date);
        else
          add(r.door, r.minutes, r.date);
      });
      for (const std::string& part :
           {std::to_string(error), totals.toDate, std::to_string(totals.totalRuns),
            std::to_string(totals.totalMinutes), std::to_string(textStorageInUse())})
        shown += "|" + part;
    }
    for (const std::string& slot : slots()) shown += "\n" + slot;
    return shown;
  };
  EXPECT_EQ(transcript(true), transcript(false));
}

TEST_F(DoorTableTest, ToDateIsStoredBeforeTheDoorIsLookedUp) {
  start("Front", 0, "01-01-2000");
  add("Front", 0, "01-01-2000");
  chargeText(longestTextThatFits());
  EXPECT_EQ(errorOf([&] { add("Front", 1.0f, "01-01-2000 and later"); }),
            kOutOfStringSpace);
  EXPECT_EQ(table().runs[0], 2);
  EXPECT_EQ(totals.toDate, "01-01-2000");
}

// --- ranking --------------------------------------------------------------

struct RankingCase {
  std::vector<std::string> records;  // door names in file order
  std::vector<std::string> ranked;   // name:runs:minutes after ranking
};

TEST_F(DoorTableTest, RankingIsTheExchangeSortWithItsOrderAmongTies) {
  const RankingCase cases[] = {
      // Front and Side exchange first, which puts Back before Front.
      {{"Front", "Back", "Side", "Side"},
       {"Side:2:2", "Back:1:1", "Front:1:1"}},
      // The two doors with 2 runs change places.
      {{"Front", "Back", "Back", "Side", "Side", "Gate", "Gate", "Gate"},
       {"Gate:3:3", "Side:2:2", "Back:2:2", "Front:1:1"}},
      // Here the two doors with 2 runs keep their order.
      {{"Front", "Front", "Back", "Side", "Side"},
       {"Front:2:2", "Side:2:2", "Back:1:1"}},
      {{"Front", "Front", "Front"}, {"Front:3:3"}},
      {{"Front", "Back", "Side", "Gate"},
       {"Front:1:1", "Back:1:1", "Side:1:1", "Gate:1:1"}},
  };
  for (const RankingCase& c : cases) {
    fresh();
    start(c.records[0], 1);
    for (size_t i = 1; i < c.records.size(); ++i) add(c.records[i], 1.0f);
    rankByRuns(table());
    EXPECT_EQ(slots(), c.ranked);
    for (int slot = 1; slot <= table().count; ++slot)
      EXPECT_EQ(findDoor(table(), table().name[slot - 1]), slot);
  }
}

TEST_F(DoorTableTest, RankingComparesRunsAsSigned) {
  start("Front");
  add("Back");
  table().runs[0] = INT32_MIN;  // wrapped
  rankByRuns(table());
  EXPECT_EQ(table().name[0], "Back");
  EXPECT_EQ(table().name[1], "Front");
}

// --- many doors -----------------------------------------------------------

// Thousands of records over hundreds of doors whose names are close to one
// another, counted independently in a map.
TEST_F(DoorTableTest, ManyDoorsMatchAnIndependentCount) {
  std::mt19937 random(1234567);
  std::vector<std::string> pool;
  std::map<std::string, int> seenInPool;
  while (pool.size() < 900) {
    std::string name;
    const int length = static_cast<int>(random() % 20);
    constexpr std::string_view kBytes = "aAbB ,\t\x01\xff";
    for (int i = 0; i < length; ++i)
      name.push_back(kBytes[random() % kBytes.size()]);
    if (seenInPool.emplace(name, 0).second) pool.push_back(name);
  }

  struct Count {
    int32_t runs = 0;
    int64_t minutes = 0;
  };
  std::map<std::string, Count> expected;
  std::vector<std::string> firstAppearance;
  int64_t expectedTotal = 0;

  // Whole and half minutes only, so that the sums in the map are exact.
  auto nextMinutes = [&] {
    return static_cast<float>(static_cast<int>(random() % 401) - 100) / 2;
  };
  auto roundHalfEven = [](double value) {
    return static_cast<int64_t>(std::nearbyint(value));
  };

  const std::string& firstName = pool[random() % pool.size()];
  start(firstName, 7);
  expected[firstName] = {1, 7};
  firstAppearance.push_back(firstName);
  expectedTotal = 7;

  const int kRecords = 60000;
  for (int n = 1; n < kRecords; ++n) {
    // A skewed choice, so that run counts differ widely.
    const size_t pick = std::min(random() % pool.size(), random() % pool.size());
    const std::string& name = pool[pick];
    const float minutes = nextMinutes();
    add(name, minutes);
    auto [entry, isNew] = expected.try_emplace(name);
    if (isNew) firstAppearance.push_back(name);
    entry->second.runs += 1;
    entry->second.minutes = roundHalfEven(
        static_cast<double>(entry->second.minutes) + minutes);
    expectedTotal = roundHalfEven(static_cast<double>(expectedTotal) + minutes);
  }

  ASSERT_EQ(table().count, static_cast<int>(firstAppearance.size()));
  for (int i = 0; i < table().count; ++i) {
    ASSERT_EQ(table().name[i], firstAppearance[i]) << i;
    EXPECT_EQ(table().runs[i], expected[firstAppearance[i]].runs);
    EXPECT_EQ(table().minutes[i], expected[firstAppearance[i]].minutes);
  }
  EXPECT_EQ(totals.totalRuns, kRecords);
  EXPECT_EQ(totals.totalMinutes, expectedTotal);

  rankByRuns(table());
  ASSERT_EQ(table().count, static_cast<int>(expected.size()));
  for (int i = 0; i < table().count; ++i) {
    if (i > 0) {
      EXPECT_GE(table().runs[i - 1], table().runs[i]);
    }
    const Count& count = expected.at(table().name[i]);
    EXPECT_EQ(table().runs[i], count.runs);
    EXPECT_EQ(table().minutes[i], count.minutes);
  }
}

}  // namespace
}  // namespace quilmar
