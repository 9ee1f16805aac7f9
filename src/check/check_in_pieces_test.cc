// The check in pieces held against the one-pass check: the same files
// checked both ways, with pieces from a byte to megabytes and blocks of
// several sizes, must print the same bytes and end with the same status.
#include "check/tracking_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "check/check_output.h"
#include "report/piece_settings.h"
#include "testing/generated_tracking_files.h"
#include "testing/test_support.h"
#include "textio/field_reader.h"

namespace quilmar {
namespace {

using namespace std::string_literals;
using test_support::Shapes;
using test_support::trackingFile;
using test_support::visible;

using test_support::filesIn;
using test_support::readFile;

const std::vector<uint64_t> kPieceSizes = {1, 2, 3, 5, 8, 13, 40, 101, 512, 4096, 65536, 1 << 20};

class CheckInPiecesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (checks_ != 0)
      std::printf("%ld files, %ld checks in pieces: %llu pieces taken, %llu checked again\n",
                  files_, checks_, static_cast<unsigned long long>(joined_),
                  static_cast<unsigned long long>(reread_));
  }

  // What quilmar-check prints on the file and its status, with pieces of
  // `pieceBytes` (0: in one pass).
  std::string checked(uint64_t pieceBytes, size_t blockBytes, int threads) {
    PieceSettings settings;
    settings.usePieces = pieceBytes != 0;
    settings.smallestFile = 0;
    settings.pieceBytes = pieceBytes;
    settings.threads = threads;
    settings.counts = &counts_;
    const CheckResult result =
        checkTrackingFile(dir_.file("TRACK.TRK"), kAssumedReportName, blockBytes, settings);
    return formatCheckResult("TRACK.TRK", result) + "status " + std::to_string(checkStatus(result));
  }

  // Checks `bytes` in one pass and in pieces of every size given that cut
  // it into no more than a thousand pieces, and requires the same output;
  // returns the output.
  std::string expectSameInPieces(std::string_view bytes,
                                 const std::vector<size_t>& blockSizes = {FieldReader::kBlockBytes},
                                 const std::vector<uint64_t>& pieceSizes = kPieceSizes,
                                 int threads = 3) {
    dir_.write("TRACK.TRK", bytes);
    ++files_;
    std::string inTurn;
    for (size_t blockBytes : blockSizes) {
      inTurn = checked(0, blockBytes, threads);
      for (uint64_t pieceBytes : pieceSizes) {
        if (bytes.size() / pieceBytes > 1000) continue;
        const std::string inPieces = checked(pieceBytes, blockBytes, threads);
        ++checks_;
        joined_ += counts_.joined;
        reread_ += counts_.reread;
        EXPECT_EQ(inPieces, inTurn) << "pieces of " << pieceBytes << ", blocks of " << blockBytes
                                    << ", file [" << visible(bytes.substr(0, 3000)) << "]";
        if (inPieces != inTurn) return inTurn;
      }
    }
    return inTurn;
  }

  test_support::TempDir dir_;
  PieceCounts counts_;  // of the last check in pieces
  long files_ = 0;
  long checks_ = 0;
  uint64_t joined_ = 0;
  uint64_t reread_ = 0;
};

TEST_F(CheckInPiecesTest, FixturesAndExamplesCheckTheSameInPieces) {
  std::vector<std::string> inputs = filesIn(QUILMAR_FIXTURES "/report", ".trk");
  for (const std::string& path : filesIn(QUILMAR_FIXTURES "/check")) inputs.push_back(path);
  for (const std::string& path : filesIn(QUILMAR_FIXTURES "/check/boards", ".trk"))
    inputs.push_back(path);
  for (const std::string& path : filesIn(QUILMAR_FIXTURES "/../../examples", ".trk"))
    inputs.push_back(path);
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    expectSameInPieces(readFile(input), {FieldReader::kBlockBytes, 7});
    if (HasFailure()) return;
  }
  EXPECT_GE(files_, 30);
}

TEST_F(CheckInPiecesTest, FuzzCorpusChecksTheSameInPieces) {
  for (const char* target : {"field_reader_fuzzer", "whole_pass_fuzzer", "check_agreement_fuzzer"}) {
    for (const std::string& input : filesIn(QUILMAR_FIXTURES "/../../fuzz/corpus/"s + target)) {
      SCOPED_TRACE(input);
      expectSameInPieces(readFile(input));
      if (HasFailure()) return;
    }
  }
  EXPECT_GE(files_, 75);
}

TEST_F(CheckInPiecesTest, GeneratedFilesCheckTheSameInPieces) {
  std::mt19937 random(1515);
  struct Case {
    const char* what;
    Shapes shapes;
  };
  const Case kCases[] = {
      {"usual records", {}},
      {"surprises for the reader", {.surprisePerMille = 60}},
      {"records shifted and moved often", {.oddPerMille = 150, .surprisePerMille = 30}},
      {"non-whole minutes", {.fractionPercent = 90}},
      {"end-of-file marks", {.endMark = true, .surprisePerMille = 20}},
      {"sums that overflow", {.records = 60, .oddPerMille = 10, .bigMinutes = true}},
      {"long names filling the storage",
       {.records = 700, .doors = 600, .oddPerMille = 0, .nameBytes = 24}},
      {"names that take the storage near its end",
       {.records = 1000, .doors = 960, .oddPerMille = 0, .nameBytes = 34}},
      {"names that take the storage past its end",
       {.records = 1000, .doors = 1000, .oddPerMille = 0, .nameBytes = 40}},
      {"1001 names", {.records = 1400, .doors = 1001, .oddPerMille = 0}},
      {"a long file", {.records = 20000, .surprisePerMille = 2}},
  };
  for (const Case& one : kCases) {
    for (int file = 0; file < 4; ++file) {
      SCOPED_TRACE(std::string(one.what) + ", file " + std::to_string(file));
      expectSameInPieces(trackingFile(random, one.shapes), {FieldReader::kBlockBytes, 100});
      if (HasFailure()) return;
    }
  }
  // Both ways of the join were taken, many times.
  EXPECT_GT(joined_, 10000u);
  EXPECT_GT(reread_, 500u);
}

// Names new to the run inside a piece take the texts near the end of the
// storage, and only just: the peak the check tells is reached inside the
// piece, which is read (on one thread, so that it knows the room the
// names before it took) with that much less room and still fits.
TEST_F(CheckInPiecesTest, NamesThatTakeTheStorageNearItsEndInsideAPiece) {
  auto records = [](int from, int to, int doors) {
    std::string bytes;
    for (int r = from; r < to; ++r)
      bytes += "01-02-26,00:10,DOOR " + std::string(34, '-') + std::to_string(doors ? r % doors : r) +
               ",Sam Ruiz," + std::to_string(r % 60) + "\r\n";
    return bytes;
  };
  int toldNearEnd = 0;
  for (int names = 780; names <= 880; names += 4) {
    SCOPED_TRACE(names);
    const std::string bytes = records(0, names, 0) + records(0, 3000, 9) +
                              records(names, names + 40, 0) + records(0, 3000, 9);
    toldNearEnd += expectSameInPieces(bytes, {FieldReader::kBlockBytes}, {4096, 20000}, 1)
                       .find("bytes of text storage") != std::string::npos;
    if (HasFailure()) return;
  }
  EXPECT_GT(toldNearEnd, 2);
}

// A sum near the top of the range, records of empty fields past the size
// from which a file is checked in pieces, with enough minutes rounded to
// nothing in the first piece that no more are shown, then in the last
// piece a value just off a half and a half: the pieces a run chooses, on
// 2, 3, 7 and 15 threads, say what the one-pass check says.
TEST_F(CheckInPiecesTest, AHardValueAfterManyEmptyRecordsChecksAsInOnePass) {
  const char* const kCases[][3] = {{"1", "-.49999997", ""},
                                   {"2147483647", "-.49999997", ".5"},
                                   {"-2147483648", ".49999997", "-.5"}};
  for (const auto& values : kCases) {
    std::string bytes = std::string(",,,,") + values[0] + "\r\n";
    for (int r = 0; r < 40; ++r) bytes += ",,,,.25\r\n";
    while (bytes.size() <= 256 * 1024 + 100) bytes += ",,,,\r\n";
    bytes += std::string(",,,,") + values[1] + "\r\n";
    if (values[2][0] != 0) bytes += std::string(",,,,") + values[2] + "\r\n";
    SCOPED_TRACE(std::string(values[0]) + " " + values[1] + " " + values[2]);
    dir_.write("TRACK.TRK", bytes);
    const std::string inTurn = checked(0, FieldReader::kBlockBytes, 3);
    for (const int threads : {2, 3, 7, 15}) {
      PieceSettings settings;
      settings.threads = threads;
      settings.counts = &counts_;
      const CheckResult result = checkTrackingFile(dir_.file("TRACK.TRK"), kAssumedReportName,
                                                   FieldReader::kBlockBytes, settings);
      EXPECT_EQ(formatCheckResult("TRACK.TRK", result) + "status " +
                    std::to_string(checkStatus(result)),
                inTurn)
          << threads << " threads";
      EXPECT_EQ(counts_.threadsStarted, 2);
    }
  }
}

// Guards that a piece starts from a line feed, whatever the piece its
// thread checked before ended on. One thread checks every piece in order:
// the second starts inside a quoted door name that holds a line end, so
// its guess reads two fields out of step and its last record ends at a
// carriage return inside the third piece's first line, which starts with
// a line feed alone. The join checks the second piece again in turn and
// takes the third, whose lone line feed must be told as in one pass.
TEST_F(CheckInPiecesTest, APieceStartingWithALoneLineFeedAfterAPieceOutOfStep) {
  constexpr uint64_t kPieceBytes = 256;
  // Plain records taking exactly `bytes` (34 or more).
  auto records = [](size_t bytes) {
    std::string lines;
    while (bytes - lines.size() >= 2 * 34) lines += "01-02-26,00:10,DOOR 1,Sam Ruiz,5\r\n";
    const size_t name = bytes - lines.size() - 26;
    return lines + "01-02-26,00:10,DOOR 1," + std::string(name, 'S') + ",5\r\n";
  };
  const std::string first = "01-02-26,00:10,DOOR 1,Sam Ruiz,5\r\n";
  const std::string quoteOpened = "01-02-26,00:10,\"DOOR\r\n";
  const std::string quoteClosed = "A\",Sam Ruiz,5\r\n";
  std::string bytes = first + records(kPieceBytes - quoteOpened.size()) + quoteOpened;
  ASSERT_EQ(bytes.size(), first.size() + kPieceBytes);
  bytes += quoteClosed + records(kPieceBytes - quoteClosed.size());
  const std::string loneLineFeed = "\n01-02-26,00:10\rDOOR 2,Sam Ruiz,5\r\n";
  bytes += loneLineFeed + records(3 * kPieceBytes - loneLineFeed.size());
  const std::string inTurn = expectSameInPieces(bytes, {FieldReader::kBlockBytes}, {kPieceBytes}, 1);
  EXPECT_NE(inTurn.find("TRACK.TRK:18:15: error: read on its own"), std::string::npos) << inTurn;
  // The second piece was checked again, the third taken as checked.
  EXPECT_EQ(counts_.reread, 1u);
  EXPECT_EQ(counts_.joined, counts_.pieces - 1);
}

// Guards that every piece starts with no record out of place, whatever the
// piece its thread checked before left behind. One thread checks every
// piece in order: the third piece starts records out of place (a sixth
// field) and, within them, a fourth field of 21,000 bytes that the piece's
// text storage cannot hold, so its check fails part-way through them; the
// join checks it again in turn, where the field fits. The fourth piece
// holds usual records only, and three runs of records out of place are
// shown by then, so that a run its check made up would be taken as counted.
TEST_F(CheckInPiecesTest, APieceAfterOneThatFailedInsideRecordsOutOfPlace) {
  constexpr uint64_t kPieceBytes = 32 * 1024;
  const std::string usual = "01-02-26,00:10,DOOR 1,Sam Ruiz,5\r\n";
  // A sixth field moves the next record, which the line of four fields
  // after it ends at its line end.
  auto outOfPlace = [](const std::string& fourth) {
    return "01-02-26,00:10,DOOR 2,Sam Ruiz,5,x\r\n01-02-26,00:10," + fourth + ",5\r\n";
  };
  auto upTo = [&](std::string bytes, size_t size) {
    while (bytes.size() + usual.size() <= size) bytes += usual;
    return bytes;
  };
  std::string bytes = usual;
  const size_t first = bytes.size();
  bytes = upTo(bytes + outOfPlace("DOOR 3") + usual + outOfPlace("DOOR 4"), first + kPieceBytes);
  bytes = upTo(bytes, first + 2 * kPieceBytes);
  // Two usual records first: the piece starts at the line after its
  // nominal start.
  bytes = upTo(bytes + usual + usual + outOfPlace("DOOR 5") + usual + outOfPlace(std::string(21000, 'N')),
               first + 3 * kPieceBytes);
  bytes = upTo(bytes, first + 5 * kPieceBytes);
  const std::string inTurn = expectSameInPieces(bytes, {FieldReader::kBlockBytes}, {kPieceBytes}, 1);
  EXPECT_NE(inTurn.find("and 1 more run of records out of place"), std::string::npos) << inTurn;
  EXPECT_EQ(inTurn.find("and 2 more runs"), std::string::npos) << inTurn;
  // The piece that failed was checked again; the usual ones were taken.
  EXPECT_GE(counts_.joined, 2u);
}

// Usual records with minutes not whole now and then: the first piece
// holds the first of them, whose messages tell what they add to sums the
// piece does not know, so it is checked again in turn; every later piece
// is taken as checked.
TEST_F(CheckInPiecesTest, AUsualFileIsTakenPieceByPiece) {
  std::string bytes;
  for (int r = 0; r < 20000; ++r)
    bytes += "01-02-26,00:" + std::to_string(10 + r % 50) + ",DOOR " + std::to_string(r % 7) +
             ",Sam Ruiz," + std::to_string(r % 60) + (r % 9 == 0 ? ".5" : "") + "\r\n";
  expectSameInPieces(bytes, {FieldReader::kBlockBytes}, {4096});
  EXPECT_GT(counts_.pieces, 100u);
  EXPECT_EQ(counts_.reread, 1u);
  EXPECT_EQ(counts_.joined, counts_.pieces - 1);
}

}  // namespace
}  // namespace quilmar
