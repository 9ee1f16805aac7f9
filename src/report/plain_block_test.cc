// Plain records taken a block at a time, held against the record loop
// taking them one at a time and against the field-by-field reader: files
// whose plain and odd lines interleave at every position of a block edge,
// read in blocks of sizes that move the edge across each odd line, with
// every structural path this processor runs, in one pass and in pieces.
// Each reading must leave the same table, totals, record and text storage,
// or fail with the same error with the reader at the same offset; against
// the record loop also from the same place.
#include "report/plain_block.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "report/door_table.h"
#include "report/later_records.h"
#include "report/piece_reader.h"
#include "report/tracking_reader.h"
#include "testing/generated_tracking_files.h"
#include "testing/reading_transcript.h"
#include "testing/test_support.h"
#include "textio/run_time_error.h"
#include "textio/structural_index.h"
#include "textio/text_storage.h"

namespace quilmar {
namespace {

using namespace std::string_literals;
using test_support::visible;

// The three ways of reading the records after the first.
enum class Way { kFieldByField, kRecordAtATime, kBlockAtATime };

struct Reading {
  Way way;
  size_t blockBytes;
  // Bytes left free in the text storage once the file is open; 0 leaves
  // the storage as a run starts.
  size_t roomLeft = 0;
  bool inPieces = false;
};


class PlainBlockTest : public ::testing::Test {
 protected:
  void TearDown() override {
    chooseStructuralPath(widest_);
    resetTextStorage();
  }

  void write(std::string_view bytes) { path_ = dir_.write("TRACK.TRK", bytes); }

  // Reads the file as the driver does and shows everything that can be
  // seen afterwards; the place of a failure only when `withPlace`.
  std::string transcript(const Reading& how, bool withPlace) {
    PieceSettings settings;
    settings.usePieces = how.inPieces;
    settings.smallestFile = 0;
    settings.pieceBytes = 97;
    settings.threads = 3;
    test_support::ReaderSetup setup;
    setup.blockBytes = how.blockBytes;
    setup.usePlainPaths = how.way != Way::kFieldByField;
    setup.usePlainBlocks = how.way == Way::kBlockAtATime;
    setup.roomLeft = how.roomLeft;
    setup.withPlace = withPlace;
    return test_support::readingTranscript(path_, setup, settings);
  }

  // Reads the file in blocks of each size given, field by field, record
  // by record, and a block at a time with each path, in one pass (and in
  // pieces for every `piecesEvery`th size), and requires the same
  // transcripts.
  void expectSameEveryWay(std::string_view bytes, const std::vector<size_t>& blockSizes,
                          size_t roomLeft = 0, size_t piecesEvery = 1) {
    write(bytes);
    for (size_t k = 0; k < blockSizes.size(); ++k) {
      const size_t blockBytes = blockSizes[k];
      const std::string byFields = transcript({Way::kFieldByField, blockBytes, roomLeft}, false);
      const std::string byRecords = transcript({Way::kRecordAtATime, blockBytes, roomLeft}, true);
      for (const StructuralPath path : kStructuralPaths) {
        if (!canRunStructuralPath(path)) continue;
        chooseStructuralPath(path);
        for (const bool inPieces : {false, true}) {
          if (inPieces && k % piecesEvery != 0) continue;
          const std::string byBlocks =
              transcript({Way::kBlockAtATime, blockBytes, roomLeft, inPieces}, true);
          ++readings_;
          ASSERT_EQ(byBlocks, byRecords)
              << structuralPathName(path) << (inPieces ? " in pieces" : "") << ", blocks of "
              << blockBytes << ", room left " << roomLeft << ", file ["
              << visible(bytes.substr(0, 3000)) << "]";
        }
      }
      chooseStructuralPath(widest_);
      // The place aside, as the field rules raise from places of their own.
      ASSERT_EQ(withoutPlace(byRecords), byFields)
          << "blocks of " << blockBytes << ", room left " << roomLeft << ", file ["
          << visible(bytes.substr(0, 3000)) << "]";
    }
  }

  static std::string withoutPlace(std::string shown) {
    const size_t from = shown.find(" from ");
    if (shown.starts_with("#") && from != std::string::npos) shown.erase(from, 14);
    return shown;
  }

  test_support::TempDir dir_;
  std::string path_;
  long readings_ = 0;
  const StructuralPath widest_ = structuralPathInUse();
};

// Each odd line after plain lines and before more, and as the last line,
// with block sizes from well before its start to well past its end, so
// that a block edge falls at every byte of it and of the lines beside it.
TEST_F(PlainBlockTest, OddLinesAtEveryPositionOfABlockEdge) {
  const std::string first = "01-01-26,00:00:01,TRIVIA,Sam Ruiz,5\r\n";
  for (const std::string& odd : test_support::linesTheBlockStepLeaves()) {
    std::string start = first;
    for (int r = 0; r < 6; ++r) start += test_support::plainRecordLine(r);
    const size_t oddAt = start.size();
    std::string amongOthers = start + odd;
    for (int r = 6; r < 14; ++r) amongOthers += test_support::plainRecordLine(r);
    // The record after the second is the last: a byte it gains or loses
    // shows in the to-date.
    amongOthers += odd + test_support::plainRecordLine(20);
    std::vector<size_t> blockSizes;
    for (size_t edge = oddAt - 45; edge <= oddAt + odd.size() + 45; ++edge)
      blockSizes.push_back(edge);
    for (const std::string& bytes : {amongOthers, start + odd}) {
      SCOPED_TRACE("odd line [" + visible(odd) + "]" + (bytes == amongOthers ? "" : " last"));
      expectSameEveryWay(bytes, blockSizes, 0, 5);
      if (HasFatalFailure()) return;
    }
  }
}

// Plain and odd lines drawn at random, many to a block, two odd lines in
// a row now and then, in blocks of sizes from a few bytes to the usual,
// with the storage roomy and nearly full: the room test of a run leaves
// lines to the record loop before the storage could run out.
TEST_F(PlainBlockTest, RandomInterleavingsInBlocksOfManySizes) {
  std::mt19937 random(3232);
  const std::vector<std::string>& odd = test_support::linesTheBlockStepLeaves();
  for (int file = 0; file < 40; ++file) {
    std::string bytes = "01-01-26,00:00:01,TRIVIA,Sam Ruiz," + std::to_string(file) + "\r\n";
    const int lines = 20 + static_cast<int>(random() % 80);
    for (int r = 0; r < lines; ++r) {
      const bool isOdd = random() % 6 == 0;
      // The end of the file ends the record loop: only the last line may.
      std::string line = isOdd ? odd[random() % (odd.size() - 4)] : test_support::plainRecordLine(static_cast<int>(random() % 500));
      if (isOdd && random() % 4 == 0) line += odd[random() % (odd.size() - 4)];
      bytes += line;
    }
    if (file % 5 == 0) bytes += odd[odd.size() - 4 + random() % 4];
    const size_t roomLeft = file % 3 == 0 ? 0 : file % 3 == 1 ? 100 + random() % 100 : 60;
    SCOPED_TRACE("file " + std::to_string(file) + ", room left " + std::to_string(roomLeft));
    expectSameEveryWay(bytes, {3, 40, 64, 100, 255, 1000, FieldReader::kBlockBytes}, roomLeft);
    if (HasFatalFailure()) return;
  }
}

// Sums that come near the top of the range and pass it, by whole minutes
// and by minutes with decimals: the block step leaves the record whose
// sum would pass, or that rounds near the top, to the record loop, which
// raises 6 from its own place.
TEST_F(PlainBlockTest, SumsNearTheTopOfTheRange) {
  for (const char* firstMinutes : {"2047483000", "2047483647", "2047483648", "2140000000"}) {
    for (const char* later : {"9999999", "99999999", "9999.5", "1.25"}) {
      std::string bytes = "01-01-26,00:00:01,TRIVIA,Sam Ruiz," + std::string(firstMinutes) + "\r\n";
      for (int r = 0; r < 40; ++r)
        bytes += "01-02-26,00:00:01," + std::string(r % 3 == 0 ? "CHESS" : "TRIVIA") +
                 ",Sam Ruiz," + later + "\r\n";
      SCOPED_TRACE(std::string(firstMinutes) + " then " + later);
      expectSameEveryWay(bytes, {64, 200, FieldReader::kBlockBytes});
      if (HasFatalFailure()) return;
    }
  }
}

// The block step took most records: the files above are mostly plain.
TEST_F(PlainBlockTest, TakesARunOfPlainRecordsAndLeavesTheRest) {
  std::string bytes = "01-01-26,00:00:01,TRIVIA,Sam Ruiz,5\r\n";
  for (int r = 0; r < 100; ++r) bytes += test_support::plainRecordLine(r);
  bytes += "01-01-26,00:02:09,TRIVIA,Sam Ruiz,7\r";  // a carriage return alone
  for (int r = 0; r < 10; ++r) bytes += test_support::plainRecordLine(r);
  write(bytes);
  resetTextStorage();
  struct ReadingState {
    TrackingReader reader;
    TrackingRecord record;
    DoorTable table;
    ReportTotals totals;
  };
  auto run = std::make_unique<ReadingState>();
  openTrackingFile(run->reader, path_);
  readFirstRecord(run->reader, run->record);
  startTable(run->table, run->totals, run->record);
  // The second record is a new door: the record loop's.
  EXPECT_EQ(tallyPlainRecords(run->reader, run->record, run->table, run->totals, kNoPieceLimit).records,
            0u);
  readRecord(run->reader, run->record);
  addRecord(run->table, run->totals, run->record);
  // Then the doors come one by one, each first left to the record loop.
  size_t taken = 0, leftToTheLoop = 0;
  while (!atEnd(run->reader)) {
    const size_t plain =
        tallyPlainRecords(run->reader, run->record, run->table, run->totals, kNoPieceLimit).records;
    taken += plain;
    if (plain == 0) {
      ++leftToTheLoop;
      readRecord(run->reader, run->record);
      addRecord(run->table, run->totals, run->record);
    }
  }
  EXPECT_EQ(taken + leftToTheLoop, 110u);
  // Seven doors new after the second record, and the odd line.
  EXPECT_EQ(leftToTheLoop, 8u);
  EXPECT_EQ(run->totals.totalRuns, 112);
  closeTrackingFile(run->reader);
}

}  // namespace
}  // namespace quilmar
