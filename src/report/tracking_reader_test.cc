/*
 * Runs the tracking reader over small files written to a temporary directory and checks the
 * records, errors and text storage use that come out. Most tests go through readAll, which reads
 * in the program's order and copies each record before the next read can invalidate its texts. The
 * fixture's reader, record and the text storage carry over from one reading to the next, so a test
 * that reads a second file closes the reader first.
 */
#include "report/tracking_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "textio/run_time_error.h"
#include "testing/test_support.h"
#include "textio/text_storage.h"

namespace quilmar {
namespace {

using test_support::errorOf;

class TrackingReaderTest : public ::testing::Test {
 protected:
  // The storage count is shared by the whole process, so each test starts from a reset one.
  void SetUp() override {
    resetTextStorage();
  }

  // Runs before the members are destroyed, so the file is closed while dir_ still exists.
  void TearDown() override {
    closeTrackingFile(reader_);
    resetTextStorage();
  }

  std::string path() const { return dir_.file("TRACK.TXT"); }

  void open(std::string_view bytes) {
    openTrackingFile(reader_, dir_.write("TRACK.TXT", bytes));
  }

  // A record's texts are valid only until the next read: what a test
  // looks at later is a copy.
  struct ReadRecord {
    std::string date, secondField, doorName, fourthField;
    int32_t wholeMinutes;
    float minutes;
  };
  // Only one of the two minutes is fresh in a copy: wholeMinutes after the first record, minutes
  // after a later one. The other keeps whatever record_ held before.
  static ReadRecord copyOf(const TrackingRecord& record) {
    return {std::string(record.text[kDate]),        std::string(record.text[kSecondField]),
            std::string(record.text[kDoorName]),    std::string(record.text[kFourthField]),
            record.wholeMinutes,                    record.minutes};
  }

  // Reads the file as the program does: the first record, then records
  // until the end test after one is true. Returns the error that ended the
  // reading, 0 when the file was read to its end.
  uint16_t readAll(std::string_view bytes) {
    open(bytes);
    records_.clear();
    // A record is copied only once it has been read whole, so after an error records_ holds just
    // the complete ones. The loop tests for the end after reading, so a file of one record fails
    // on its second.
    return errorOf([&] {
      readFirstRecord(reader_, record_);
      records_.push_back(copyOf(record_));
      do {
        readRecord(reader_, record_);
        records_.push_back(copyOf(record_));
      } while (!atEnd(reader_));
    });
  }

  TrackingReader reader_;
  TrackingRecord record_;
  std::vector<ReadRecord> records_;
  test_support::TempDir dir_;
};

// Must end in a line end: HowAFileMayEnd cuts the last two bytes to get a file without one.
constexpr std::string_view kTwoRecords =
    "01/02/2024,A,Front,B,12\r\n"
    "01/03/2024,C,Back,D,2.5\r\n";

TEST_F(TrackingReaderTest, ReadsRecordsFieldByField) {
  ASSERT_EQ(readAll(kTwoRecords), 0);
  ASSERT_EQ(records_.size(), 2u);
  EXPECT_EQ(records_[0].date, "01/02/2024");
  EXPECT_EQ(records_[0].secondField, "A");
  EXPECT_EQ(records_[0].doorName, "Front");
  EXPECT_EQ(records_[0].fourthField, "B");
  EXPECT_EQ(records_[0].wholeMinutes, 12);
  EXPECT_EQ(records_[1].date, "01/03/2024");
  EXPECT_EQ(records_[1].doorName, "Back");
  EXPECT_EQ(records_[1].minutes, 2.5f);
}

// A missing last line end is accepted, and the mark 0x1A ends the data even with a record behind
// it. A blank line or a single blank counts as unread data, so a third record is begun and fails.
TEST_F(TrackingReaderTest, HowAFileMayEnd) {
  const std::string twoRecords(kTwoRecords);
  struct Case {
    std::string bytes;
    uint16_t error;
    size_t records;  // records complete before the error
  } cases[] = {
      {twoRecords, 0, 2},
      {twoRecords.substr(0, twoRecords.size() - 2), 0, 2},
      {twoRecords + "\x1a", 0, 2},
      {twoRecords + "\x1a" "01/04/2024,E,Side,F,1\r\n", 0, 2},
      {twoRecords + "\r\n", kInputPastEndOfFile, 2},
      {twoRecords + " ", kInputPastEndOfFile, 2},
      {twoRecords + "01/04/2024,E,Side", kInputPastEndOfFile, 2},
      {"01/02/2024,A,Front,B,12\r\n", kInputPastEndOfFile, 1},
      {"01/02/2024,A,Front,B,12", kInputPastEndOfFile, 1},
      {"", kInputPastEndOfFile, 0},
      {"01/02/2024,A,Front", kInputPastEndOfFile, 0},
  };
  for (const Case& c : cases) {
    closeTrackingFile(reader_);
    EXPECT_EQ(readAll(c.bytes), c.error) << c.bytes;
    EXPECT_EQ(records_.size(), c.records) << c.bytes;
  }
}

// Reads the date alone, which pins the failure to the first field of the second record; readAll
// would show only that the record failed somewhere.
TEST_F(TrackingReaderTest, OneRecordFailsOnTheSecondRecordsDate) {
  open("01/02/2024,A,Front,B,12\r\n");
  readFirstRecord(reader_, record_);
  std::string date;
  EXPECT_EQ(errorOf([&] { readString(reader_.fields, date); }), kInputPastEndOfFile);
}

TEST_F(TrackingReaderTest, RecordsAreAStreamOfFieldsNotOfLines) {
  // Spread over several lines, and two to a line.
  ASSERT_EQ(readAll("D1,S\r\nFront,F\r\n5\r\nD2,S,Back,F,6,D3,S,Side,F,7\r\n"), 0);
  // The comma after 6 ends the minutes just as a line end does, so D3 opens the third record in
  // mid-line.
  ASSERT_EQ(records_.size(), 3u);
  EXPECT_EQ(records_[0].doorName, "Front");
  EXPECT_EQ(records_[0].wholeMinutes, 5);
  EXPECT_EQ(records_[1].doorName, "Back");
  EXPECT_EQ(records_[2].date, "D3");
  EXPECT_EQ(records_[2].minutes, 7.0f);
}

// The lines hold 6, 5 and 4 fields, 15 in all, so they still make three records of five and the
// file ends without an error.
TEST_F(TrackingReaderTest, ASixthFieldShiftsEveryLaterRecord) {
  ASSERT_EQ(readAll("D1,S,Front,F,5,X\r\n"
                    "D2,S,Back,F,7\r\n"
                    "D3,S,Side,F\r\n"),
            0);
  ASSERT_EQ(records_.size(), 3u);
  EXPECT_EQ(records_[1].date, "X");
  EXPECT_EQ(records_[1].secondField, "D2");
  EXPECT_EQ(records_[1].doorName, "S");
  EXPECT_EQ(records_[1].fourthField, "Back");
  EXPECT_EQ(records_[1].minutes, 0.0f);  // the text F is no number
  EXPECT_EQ(records_[2].date, "7");
  EXPECT_EQ(records_[2].doorName, "S");
  EXPECT_EQ(records_[2].fourthField, "Side");
}

TEST_F(TrackingReaderTest, DoorNamesAndMinutesAsTheFieldRulesGiveThem) {
  ASSERT_EQ(readAll("D1,S,  Front  ,F,2.5\r\n"
                    "D2,S,\"  Front  \",F,2.5\r\n"
                    "D3,S,Gate,F,n/a\r\n"
                    "D4,S,,F,-3\r\n"),
            0);
  ASSERT_EQ(records_.size(), 4u);
  EXPECT_EQ(records_[0].doorName, "Front");
  EXPECT_EQ(records_[0].wholeMinutes, 2);  // rounded to even when read
  EXPECT_EQ(records_[1].doorName, "  Front  ");
  EXPECT_EQ(records_[1].minutes, 2.5f);  // kept as a real
  EXPECT_EQ(records_[2].minutes, 0.0f);
  EXPECT_EQ(records_[3].doorName, "");
  EXPECT_EQ(records_[3].minutes, -3.0f);

  closeTrackingFile(reader_);
  ASSERT_EQ(readAll("D1,S,Front,F,3.5\r\nD2,S,Back,F,1\r\n"), 0);
  // With 2.5 giving 2 above, 3.5 giving 4 shows that ties go to the even number, not always down
  // or up. It takes a second file because only a first record is rounded.
  EXPECT_EQ(records_[0].wholeMinutes, 4);
}

TEST_F(TrackingReaderTest, MinutesOutOfRangeOrWithAWrongSuffix) {
  // One more than the largest 32-bit signed value, 2147483647.
  EXPECT_EQ(readAll("D1,S,Front,F,2147483648\r\nD2,S,Back,F,1\r\n"), kOverflow);
  closeTrackingFile(reader_);
  // Single precision ends near 3.4E38, so 1E39 does not fit.
  EXPECT_EQ(readAll("D1,S,Front,F,1\r\nD2,S,Back,F,1E39\r\n"), kOverflow);
  closeTrackingFile(reader_);
  // 40000 would fit the 32-bit minutes; the suffix is what makes it fail, and as a type mismatch,
  // not an overflow.
  EXPECT_EQ(readAll("D1,S,Front,F,40000%\r\nD2,S,Back,F,1\r\n"), kTypeMismatch);
  closeTrackingFile(reader_);
  EXPECT_EQ(readAll("D1,S,Front,F,1\r\nD2,S,Back,F,1.5&\r\n"), kTypeMismatch);
}

TEST_F(TrackingReaderTest, TheRecordsTextsReplaceThoseBeforeInTheStorage) {
  open("01/02/2024,A,Front,B,1\r\n1/3/24,,Back door,D,2\r\n");
  // Taken after opening, so that whatever the open file itself occupies is left out of the sums
  // below.
  const size_t fileBytes = textStorageInUse();
  readFirstRecord(reader_, record_);
  EXPECT_EQ(textStorageInUse(), fileBytes + storedTextSize(10) + storedTextSize(1) +
                                    storedTextSize(5) + storedTextSize(1));
  readRecord(reader_, record_);
  // Only the second record's sizes 6, 0, 9 and 1 are counted: the first record's room was given
  // back, not added to.
  EXPECT_EQ(textStorageInUse(), fileBytes + storedTextSize(6) + storedTextSize(0) +
                                    storedTextSize(9) + storedTextSize(1));
}

TEST_F(TrackingReaderTest, AFieldTooLongForTheTextStorage) {
  // The name alone is as long as the whole storage, so the first record fails at its third field
  // and nothing is copied.
  const std::string door(kTextStorageBytes, 'D');
  EXPECT_EQ(readAll("D1,S," + door + ",F,1\r\nD2,S,Back,F,1\r\n"), kOutOfStringSpace);
  EXPECT_TRUE(records_.empty());
}

}  // namespace
}  // namespace quilmar
