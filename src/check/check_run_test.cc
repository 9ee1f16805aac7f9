// The check's block step held against the check one record at a time:
// files whose plain lines and the lines the check must see on their own
// (odd lines, new doors, minutes that are not whole while they are still
// placed, lines that bring the text storage near its end) interleave at
// every position of a block edge, checked with every structural path this
// processor runs, in one pass and in pieces, must print the same bytes and
// end with the same status as when every record is read on its own.
#include "check/check_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "check/check_output.h"
#include "check/tracking_check.h"
#include "report/piece_settings.h"
#include "testing/generated_tracking_files.h"
#include "testing/test_support.h"
#include "textio/field_reader.h"
#include "textio/structural_index.h"

namespace quilmar {
namespace {

using test_support::linesTheBlockStepLeaves;
using test_support::plainRecordLine;
using test_support::visible;

class CheckRunTest : public ::testing::Test {
 protected:
  void TearDown() override { chooseStructuralPath(widest_); }

  // What quilmar-check prints on the file and its status: each record on
  // its own or the plain ones a block at a time, in one pass or in pieces
  // of a few bytes.
  std::string checked(bool usePlainBlocks, size_t blockBytes, bool inPieces) {
    PieceSettings settings;
    settings.usePieces = inPieces;
    settings.smallestFile = 0;
    settings.pieceBytes = 97;
    settings.threads = 3;
    const CheckResult result = checkTrackingFile(dir_.file("TRACK.TRK"), kAssumedReportName,
                                                 blockBytes, settings, usePlainBlocks);
    return formatCheckResult("TRACK.TRK", result) + "status " + std::to_string(checkStatus(result));
  }

  // Checks `bytes` in blocks of each size given, every record on its own
  // in one pass, and with the block step on every path, in one pass (and
  // in pieces for every `piecesEvery`th size): the same output every way.
  // Returns the output.
  std::string expectSameEveryWay(std::string_view bytes, const std::vector<size_t>& blockSizes,
                                 size_t piecesEvery = 1) {
    dir_.write("TRACK.TRK", bytes);
    std::string oneByOne;
    for (size_t k = 0; k < blockSizes.size(); ++k) {
      const size_t blockBytes = blockSizes[k];
      oneByOne = checked(false, blockBytes, false);
      for (const StructuralPath path : kStructuralPaths) {
        if (!canRunStructuralPath(path)) continue;
        chooseStructuralPath(path);
        for (const bool inPieces : {false, true}) {
          if (inPieces && k % piecesEvery != 0) continue;
          const std::string byBlocks = checked(true, blockBytes, inPieces);
          EXPECT_EQ(byBlocks, oneByOne)
              << structuralPathName(path) << (inPieces ? " in pieces" : "") << ", blocks of "
              << blockBytes << ", file [" << visible(bytes.substr(0, 3000)) << "]";
          if (byBlocks != oneByOne) return oneByOne;
        }
      }
      chooseStructuralPath(widest_);
    }
    return oneByOne;
  }

  test_support::TempDir dir_;
  const StructuralPath widest_ = structuralPathInUse();
};

// Usual records, enough of them that more minutes are not whole than the
// check shows, from `from` on.
std::string usualRecords(int from, int count) {
  std::string bytes;
  for (int r = from; r < from + count; ++r) bytes += plainRecordLine(r);
  return bytes;
}

// Each line the block step leaves after plain lines and before more, with
// block sizes from well before its start to well past its end, so that a
// block edge falls at every byte of it and of the lines beside it; once
// early, while minutes that are not whole are still shown, and once after
// the check has shown all it shows of them.
TEST_F(CheckRunTest, LinesSeenOnTheirOwnAtEveryPositionOfABlockEdge) {
  const std::string first = "01-01-26,00:00:01,TRIVIA,Sam Ruiz,5\r\n";
  for (const std::string& odd : linesTheBlockStepLeaves()) {
    for (const int before : {6, 60}) {
      const std::string start = first + usualRecords(0, before);
      std::string bytes = start + odd + usualRecords(before, 8) + odd + plainRecordLine(20);
      std::vector<size_t> blockSizes;
      for (size_t edge = start.size() - 45; edge <= start.size() + odd.size() + 45; ++edge)
        blockSizes.push_back(edge);
      SCOPED_TRACE("line [" + visible(odd) + "] after " + std::to_string(before));
      expectSameEveryWay(bytes, blockSizes, 7);
      if (HasFatalFailure() || HasFailure()) return;
    }
  }
}

// Plain lines and lines the block step leaves drawn at random, and files
// of records of every shape, in blocks from a few bytes to the usual.
TEST_F(CheckRunTest, RandomFilesCheckTheSameEveryWay) {
  std::mt19937 random(3232);
  const std::vector<std::string>& odd = linesTheBlockStepLeaves();
  for (int file = 0; file < 30; ++file) {
    std::string bytes = "01-01-26,00:00:01,TRIVIA,Sam Ruiz," + std::to_string(file) + "\r\n";
    const int lines = 40 + static_cast<int>(random() % 200);
    for (int r = 0; r < lines; ++r) {
      const bool isOdd = random() % 8 == 0;
      // The end of the file ends the record loop: only the last line may.
      bytes += isOdd ? odd[random() % (odd.size() - 4)]
                     : plainRecordLine(static_cast<int>(random() % 500));
    }
    if (file % 5 == 0) bytes += odd[odd.size() - 4 + random() % 4];
    SCOPED_TRACE("file " + std::to_string(file));
    expectSameEveryWay(bytes, {3, 40, 64, 100, 255, 1000, FieldReader::kBlockBytes});
    if (HasFailure()) return;
  }
  const test_support::Shapes kShapes[] = {
      {},
      {.oddPerMille = 150, .surprisePerMille = 30},
      {.fractionPercent = 90},
      {.endMark = true, .surprisePerMille = 20},
      {.records = 60, .oddPerMille = 10, .bigMinutes = true},
  };
  for (const test_support::Shapes& shapes : kShapes) {
    for (int file = 0; file < 4; ++file) {
      SCOPED_TRACE("shapes, file " + std::to_string(file));
      expectSameEveryWay(test_support::trackingFile(random, shapes),
                         {100, FieldReader::kBlockBytes});
      if (HasFailure()) return;
    }
  }
}

// Door names take the text storage close to where the check tells of it,
// then usual records of known doors whose fourth field grows and shrinks
// again: the peak the check tells, when it tells one, is that of the
// longest record, in the middle of a run of plain lines, which the block
// step leaves to be seen on its own.
TEST_F(CheckRunTest, APlainLineThatBringsTheStorageNearItsEnd) {
  int toldNearEnd = 0;
  for (int names = 890; names <= 906; names += 2) {
    std::string bytes;
    for (int r = 0; r < names; ++r)
      bytes += "01-02-26,00:10,DOOR " + std::string(34, '-') + std::to_string(r) +
               ",Sam Ruiz,5\r\n";
    for (int step = -40; step <= 40; ++step) {
      const size_t fourth = 300 - 7 * static_cast<size_t>(std::abs(step));
      bytes += "01-02-26,00:11,DOOR " + std::string(34, '-') + std::to_string(step + 40) + "," +
               std::string(fourth, 'K') + ",5\r\n";
    }
    SCOPED_TRACE(std::to_string(names) + " names");
    toldNearEnd += expectSameEveryWay(bytes, {FieldReader::kBlockBytes, 1000}).find(
                       "bytes of text storage") != std::string::npos;
    if (HasFailure()) return;
  }
  EXPECT_GT(toldNearEnd, 1);
}

}  // namespace
}  // namespace quilmar
