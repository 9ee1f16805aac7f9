// Reading in pieces held against the one-pass reader: the same files read
// both ways, with pieces from a byte to megabytes, in blocks of several
// sizes and with little or much room in the text storage, must leave the
// same table, totals, record and text storage, or fail with the same
// error from the same place with the reader at the same offset.
#include "report/piece_join.h"
#include "report/later_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "report/door_table.h"
#include "testing/generated_tracking_files.h"
#include "testing/reading_transcript.h"
#include "report/tracking_reader.h"
#include "textio/run_time_error.h"
#include "testing/test_support.h"
#include "textio/text_storage.h"

namespace quilmar {
namespace {

using namespace std::string_literals;
using test_support::visible;
using test_support::Shapes;
using test_support::trackingFile;

// How one reading goes.
struct Reading {
  bool usePieces;
  uint64_t pieceBytes;
  size_t blockBytes;
  // Bytes left free in the text storage once the file is open; 0 leaves
  // the storage as a run starts.
  size_t roomLeft;
  int threads = 3;
  uint64_t smallestFile = 0;
};


using test_support::filesIn;
using test_support::readFile;

class PieceJoinTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (readings_ != 0)
      std::printf("%ld readings in pieces: %llu pieces joined, %llu read again\n", readings_,
                  static_cast<unsigned long long>(joined_),
                  static_cast<unsigned long long>(reread_));
    resetTextStorage();
  }

  std::string path() const { return dir_.file("TRACK.TRK"); }

  void write(std::string_view bytes) { dir_.write("TRACK.TRK", bytes); }

  // Reads the file as the driver does, from opening to the last record,
  // and shows everything that can be seen afterwards.
  std::string transcript(const Reading& how) {
    PieceSettings settings;
    settings.usePieces = how.usePieces;
    settings.smallestFile = how.smallestFile;
    settings.pieceBytes = how.pieceBytes;
    settings.threads = how.threads;
    settings.counts = &counts_;
    test_support::ReaderSetup setup;
    setup.blockBytes = how.blockBytes;
    setup.roomLeft = how.roomLeft;
    return test_support::readingTranscript(path(), setup, settings);
  }

  // Reads `bytes` in one pass and in pieces of every size given that cut
  // it into no more than a thousand pieces, and requires the same
  // transcript.
  void expectSameInPieces(std::string_view bytes, const std::vector<uint64_t>& pieceSizes,
                          const std::vector<size_t>& blockSizes = {FieldReader::kBlockBytes},
                          const std::vector<size_t>& roomsLeft = {0},
                          const std::vector<int>& threadCounts = {3}) {
    write(bytes);
    for (size_t blockBytes : blockSizes) {
      for (size_t roomLeft : roomsLeft) {
        const std::string inTurn = transcript({false, 0, blockBytes, roomLeft});
        for (uint64_t pieceBytes : pieceSizes) {
          if (bytes.size() / pieceBytes > 1000) continue;
          for (int threads : threadCounts) {
          const std::string inPieces =
              transcript({true, pieceBytes, blockBytes, roomLeft, threads});
          ++readings_;
          joined_ += counts_.joined;
          reread_ += counts_.reread;
          ASSERT_EQ(inPieces, inTurn)
              << "pieces of " << pieceBytes << ", blocks of " << blockBytes << ", room left "
              << roomLeft << ", " << threads << " threads, file ["
              << visible(bytes.substr(0, 3000)) << "]";
          }
        }
      }
    }
  }

  test_support::TempDir dir_;
  PieceCounts counts_;  // of the last reading in pieces
  long readings_ = 0;
  uint64_t joined_ = 0;
  uint64_t reread_ = 0;
};

const std::vector<uint64_t> kPieceSizes = {1, 2, 3, 5, 8, 13, 40, 101, 512, 4096, 65536, 1 << 20};

// --- generated files -----------------------------------------------------

// --- agreement -------------------------------------------------------------

TEST_F(PieceJoinTest, FixturesReadTheSameInPieces) {
  for (const std::string& fixture : filesIn(QUILMAR_FIXTURES "/report", ".trk")) {
    SCOPED_TRACE(fixture);
    expectSameInPieces(readFile(fixture), kPieceSizes, {FieldReader::kBlockBytes, 7});
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(readings_, 100);
}

TEST_F(PieceJoinTest, FuzzCorpusReadsTheSameInPieces) {
  for (const char* target : {"field_reader_fuzzer", "whole_pass_fuzzer"}) {
    for (const std::string& input : filesIn(QUILMAR_FIXTURES "/../../fuzz/corpus/"s + target)) {
      SCOPED_TRACE(input);
      expectSameInPieces(readFile(input), kPieceSizes, {FieldReader::kBlockBytes}, {0, 300});
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(readings_, 500);
}

TEST_F(PieceJoinTest, GeneratedFilesReadTheSameInPieces) {
  std::mt19937 random(1717);
  struct Case {
    const char* what;
    Shapes shapes;
    std::vector<size_t> roomsLeft;
  };
  const Case kCases[] = {
      {"usual records", {}, {0}},
      {"records shifted and moved often", {.oddPerMille = 150}, {0}},
      {"non-whole minutes", {.fractionPercent = 90}, {0}},
      {"end-of-file marks", {.endMark = true}, {0}},
      {"sums that overflow", {.records = 60, .oddPerMille = 10, .bigMinutes = true}, {0}},
      {"many names, storage nearly full", {.records = 300, .doors = 400}, {0, 900, 3000}},
      {"long names filling the storage",
       {.records = 700, .doors = 600, .oddPerMille = 0, .nameBytes = 24},
       {0, 9000, 20000}},
      {"1001 names", {.records = 1400, .doors = 1001, .oddPerMille = 0}, {0}},
  };
  for (const Case& one : kCases) {
    for (int file = 0; file < 6; ++file) {
      SCOPED_TRACE(std::string(one.what) + ", file " + std::to_string(file));
      expectSameInPieces(trackingFile(random, one.shapes), kPieceSizes,
                         {FieldReader::kBlockBytes, 100}, one.roomsLeft);
      if (HasFatalFailure()) return;
    }
  }
  // Both ways of the join were taken, many times.
  EXPECT_GT(joined_, 10000u);
  EXPECT_GT(reread_, 500u);
}

// Minutes of zero total, and an overflow a record before, at and after a
// piece's edge.
TEST_F(PieceJoinTest, OverflowAndZeroTotalsAtPieceEdges) {
  const std::string first = "01-01-26,00:00,A,u,0\r\n";
  const std::string line = "01-02-26,00:01,B,u,1000000000\r\n";
  const std::string back = "01-02-26,00:01,B,u,-1000000000\r\n";
  for (int lines = 1; lines < 8; ++lines) {
    std::string bytes = first;
    for (int i = 0; i < lines; ++i) bytes += i % 2 == 0 ? line : back;
    bytes += line + line + line;
    SCOPED_TRACE(lines);
    std::vector<uint64_t> edges;
    for (uint64_t piece = line.size() - 3; piece <= line.size() + 3; ++piece) edges.push_back(piece);
    expectSameInPieces(bytes, edges);
    if (HasFatalFailure()) return;
  }
}

// Minutes that only exact sums get right: a total and door sums that cross
// and re-cross +-2^31 and come near it, halves (ties, whose rounding
// depends on the sum's parity) and the singles just off a half, negative
// ones above -1/2 among them, at and around every piece edge, on 2, 3, 7
// and 15 threads.
std::string hardMinutes(std::mt19937& random) {
  static const char* const kLarge[] = {
      "2147483000", "-2147483000", "2147483647", "-2147483648", "1073741824", "-1073741824",
      "1000000000", "-1000000000", "2149597440", "-2149597440", "147483632", "-147483632"};
  if (random() % 16 == 0) return kLarge[random() % std::size(kLarge)];
  static const char* const kValues[] = {
      "0.5",        "-0.5",        "1.5",        "-1.5",        "2.5",       "-2.5",
      "0.49999997", "-0.49999997", "0.50000006", "-0.50000006", "1.4999999", "-1.4999999",
      "1.5000001",  "-1.5000001",  "8388607.5",  "-8388607.5",  "0.25",      "-0.25",
      "1",          "-1",          "2",          "-14",         "",          "7"};
  return kValues[random() % std::size(kValues)];
}

TEST_F(PieceJoinTest, SumsNearTheRangeEndsAndNearHalvesAtEveryPieceEdge) {
  std::mt19937 random(2231);
  int overflows = 0, reports = 0;
  for (int file = 0; file < 36; ++file) {
    const char* const kFirst[] = {"2147483647", "-2147483648", "1", "0", "-2000000000",
                                  "2147483000"};
    std::string bytes = std::string("01-01-26,00:00,A,u,") + kFirst[file % 6] + "\r\n";
    const size_t first = bytes.size();
    for (int r = 0; r < 30; ++r) {
      // Two doors, so that door sums and the total part ways.
      bytes += std::string("01-02-26,00:01,") + (random() % 3 == 0 ? "B" : "A") + ",u," +
               hardMinutes(random) + "\r\n";
    }
    SCOPED_TRACE(file);
    const size_t line = (bytes.size() - first) / 30;
    std::vector<uint64_t> edges;
    for (uint64_t piece = 1; piece <= 3 * line; piece += 1 + random() % 4) edges.push_back(piece);
    expectSameInPieces(bytes, edges, {FieldReader::kBlockBytes}, {0}, {2, 3, 7, 15});
    if (HasFatalFailure()) return;
    const std::string inTurn = transcript({false, 0, FieldReader::kBlockBytes, 0});
    (inTurn.rfind("#6 ", 0) == 0 ? overflows : reports) += 1;
  }
  // Both endings were held against each other.
  EXPECT_GT(overflows, 10);
  EXPECT_GT(reports, 5);
}

// The kind of file that first showed the faults: a sum near the top of the
// range, a value just off a half, a half, then records of empty fields
// until the file passes the size from which it is read in pieces, read
// with the pieces a run chooses on 2, 3, 7 and 15 threads.
TEST_F(PieceJoinTest, AHardValueBeforeManyEmptyRecordsReadsAsInOnePass) {
  const char* const kCases[][3] = {
      {"1", "-.49999997", ""},          {"2147483647", "-.49999997", ".5"},
      {"2147483646", "-.49999997", ".5"}, {"-2147483648", ".49999997", "-.5"},
      {"3", "-.5", "-.50000006"},       {"2147483647", "-0.5", "0.5"}};
  for (const auto& values : kCases) {
    std::string bytes = std::string(",,,,") + values[0] + "\r\n,,,," + values[1] + "\r\n";
    if (values[2][0] != 0) bytes += std::string(",,,,") + values[2] + "\r\n";
    while (bytes.size() <= 256 * 1024 + 100) bytes += ",,,,\r\n";
    SCOPED_TRACE(std::string(values[0]) + " " + values[1] + " " + values[2]);
    write(bytes);
    const std::string inTurn = transcript({false, 0, FieldReader::kBlockBytes, 0});
    for (const int threads : {2, 3, 7, 15}) {
      const PieceSettings usual;
      EXPECT_EQ(transcript({true, 0, FieldReader::kBlockBytes, 0, threads, usual.smallestFile}),
                inTurn)
          << threads << " threads";
      // Two pieces, one thread each.
      EXPECT_EQ(counts_.pieces, 2u);
      EXPECT_EQ(counts_.threadsStarted, 2);
    }
  }
}

// The end-of-file mark right after a record that ends at a block edge of
// its piece, with more bytes after the mark: the end test reads them into
// the block that the record's texts view, and the piece's last texts give
// the to-date. Lines of one length and blocks of two lines put a block
// edge at every other line end of every piece.
TEST_F(PieceJoinTest, TheMarkAtABlockEdgeOfAPieceLeavesTheLastTextsAsRead) {
  auto line = [](int r) {
    std::string minutes = std::to_string(10 + r % 90);
    return "01-" + std::to_string(10 + r % 3) + "-26,00:10,DOOR " + std::to_string(r % 7) +
           ",Sam Ruiz," + minutes + "\r\n";
  };
  const size_t lineBytes = line(0).size();
  std::string after;
  for (int r = 0; r < 20; ++r) after += "09-09-99,00:00,LATE,u,1\r\n";
  for (int lines = 8; lines < 40; ++lines) {
    std::string bytes;
    for (int r = 0; r < lines; ++r) bytes += line(r);
    bytes += "\x1a" + after;
    SCOPED_TRACE(lines);
    expectSameInPieces(bytes, {3 * lineBytes, 5 * lineBytes}, {2 * lineBytes, lineBytes});
    if (HasFatalFailure()) return;
  }
}

// --- the join's two ways ----------------------------------------------------

std::string plainRecords(int records) {
  std::string bytes;
  for (int r = 0; r < records; ++r)
    bytes += "01-02-26,00:" + std::to_string(10 + r % 50) + ",DOOR " + std::to_string(r % 7) +
             ",Sam Ruiz," + std::to_string(r % 60) + (r % 9 == 0 ? ".5" : "") + "\r\n";
  return bytes;
}

// Usual records: every piece's guess is right, and every piece is joined
// as read.
TEST_F(PieceJoinTest, ACleanFileIsJoinedWithoutReadingAgain) {
  const std::string bytes = plainRecords(20000);
  expectSameInPieces(bytes, {4096});
  EXPECT_EQ(counts_.reread, 0u);
  EXPECT_GT(counts_.pieces, 100u);
  EXPECT_EQ(counts_.joined, counts_.pieces);
}

// A quoted line end right at a piece's edge: the piece after it guesses
// its start wrong, the join reads it again in turn, and joins the pieces
// after it as read.
TEST_F(PieceJoinTest, AShiftedRecordAtAPieceEdgeIsReadAgain) {
  std::string bytes = plainRecords(2000);
  const uint64_t first = bytes.find('\n') + 1;
  const uint64_t pieceBytes = 4096;
  const uint64_t edge = first + 3 * pieceBytes;
  const size_t lineStart = bytes.rfind('\n', edge) + 1;
  bytes.insert(lineStart, "01-02-26,00:10,\"DOOR\r\nQ\",Sam Ruiz,5\r\n");
  bytes.insert(lineStart, std::string(edge - lineStart, ' '));
  ASSERT_EQ(bytes.find("\r\n", edge), edge + 20);  // the first line end after the edge is quoted
  expectSameInPieces(bytes, {pieceBytes});
  EXPECT_EQ(counts_.reread, 1u);
  EXPECT_EQ(counts_.joined, counts_.pieces - 1);
}

// Records on one line: no line end to start a piece at within the search
// after the second piece's nominal start, so the file is read in one pass
// and nothing is read twice. With line ends only near that start, the
// pieces start, and the join reads on in one pass once a piece cannot be
// taken.
TEST_F(PieceJoinTest, AFileWithoutLineEndsIsReadInOnePass) {
  std::string bytes = "01-01-26,00:00,A,u,5\r\n";
  std::string oneLine;
  for (int r = 0; oneLine.size() < 1200 * 1024; ++r)
    oneLine += "01-02-26,00:01,DOOR " + std::to_string(r % 7) + ",u," + std::to_string(r % 60) + ",";
  oneLine += "01-02-26,00:01,DOOR 1,u,1\r\n";
  const uint64_t pieceBytes = 256 * 1024;
  expectSameInPieces(bytes + oneLine, {pieceBytes});
  EXPECT_EQ(counts_.pieces, 0u);
  EXPECT_EQ(counts_.threadsStarted, 0);

  // A few short lines where the second piece starts, then the long line.
  std::string shortLines;
  while (bytes.size() + shortLines.size() < pieceBytes + 4096)
    shortLines += "01-02-26,00:01,DOOR 2,u,3\r\n";
  expectSameInPieces(bytes + shortLines + oneLine, {pieceBytes});
  EXPECT_GT(counts_.threadsStarted, 0);
  EXPECT_TRUE(counts_.onePassToTheEnd);
  // The first piece that cannot be taken reaches to the file's end, so
  // the join reads on in one pass from it, and reads no piece again.
  EXPECT_EQ(counts_.reread, 0u);
}

}  // namespace
}  // namespace quilmar
