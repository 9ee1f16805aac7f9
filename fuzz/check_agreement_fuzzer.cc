// quilmar-check held against quilmar, in process: the input is the
// tracking file; quilmar runs on it through runProgram, the check through
// checkTrackingFile with the same two names, and the check's verdict must
// be quilmar's ending: the report (status 0) with the door lines and the
// totals the report shows, or the error quilmar exits with. The check reads the file a
// second time with blocks of a few bytes as well, which must change
// nothing. And the check in pieces of a few bytes on two threads, and the
// check that reads every record on its own (no block step), must print
// exactly what the one-pass check prints, with the same status.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "check/check_output.h"
#include "check/tracking_check.h"
#include "driver.h"
#include "report/piece_settings.h"
#include "testing/report_door_lines.h"
#include "memory_file.h"
#include "textio/console.h"

namespace quilmar::fuzzing {
namespace {

using test_support::doorLines;

void expect(bool holds, const std::string& what) {
  if (holds) return;
  std::fprintf(stderr, "check_agreement_fuzzer: %s\n", what.c_str());
  std::abort();
}

// The number after the last `label` in the report, or -1 without one. The
// last: the dates above the totals may hold any text, the label too, while
// nothing below them can (door names show 13 bytes).
long long numberAfter(const std::string& report, std::string_view label) {
  const size_t at = report.rfind(label);
  if (at == std::string::npos) return -1;
  return std::strtoll(report.c_str() + at + label.size(), nullptr, 10);
}

void fuzzOne(std::string_view input) {
  static const MemoryFile trackingFile = createMemoryFile();
  static const MemoryFile reportFile = createMemoryFile();
  fillMemoryFile(trackingFile, input);
  fillMemoryFile(reportFile, "");

  std::string console;
  captureConsole(&console);
  const int status = runProgram(trackingFile.path + " " + reportFile.path);
  captureConsole(nullptr);
  const std::string report = readMemoryFile(reportFile);

  for (size_t blockBytes : {size_t{0}, 1 + input.size() % 7}) {
    const CheckResult check = checkTrackingFile(trackingFile.path, reportFile.path, blockBytes);
    const std::string shown = formatCheckResult("tracking", check);
    expect(check.cannotRun.empty(), "the check could not run: " + shown);
    const Verdict& verdict = check.verdict;
    if (status == 0) {
      expect(verdict.writesReport, "quilmar wrote the report, the check says: " + shown);
      expect(numberAfter(report, "Total Runs of All Doors = ") == verdict.runs &&
                 numberAfter(report, "Total Time in All Doors = ") == verdict.minutes,
             "the check's totals are not the report's: " + shown);
      expect(doorLines(report) == verdict.doors, "the check's door count is not the report's: " + shown);
    } else {
      expect(!verdict.writesReport && verdict.error == status,
             "quilmar ended with " + std::to_string(status) + ", the check says: " + shown);
    }
  }

  PieceSettings oneByOne;
  oneByOne.usePieces = false;
  const CheckResult inTurn = checkTrackingFile(trackingFile.path, reportFile.path, 0, oneByOne);
  PieceSettings pieces;
  pieces.smallestFile = 0;
  pieces.pieceBytes = 1 + input.size() % 61;
  pieces.threads = 2;
  const CheckResult inPieces = checkTrackingFile(trackingFile.path, reportFile.path, 0, pieces);
  const std::string shownInTurn = formatCheckResult("tracking", inTurn);
  const std::string shownInPieces = formatCheckResult("tracking", inPieces);
  expect(shownInPieces == shownInTurn && checkStatus(inPieces) == checkStatus(inTurn),
         "the check in pieces says:\n" + shownInPieces + "the one-pass check says:\n" + shownInTurn);
  const CheckResult oneAtATime = checkTrackingFile(trackingFile.path, reportFile.path,
                                                   1 + input.size() % 97, oneByOne, false);
  const std::string shownOneAtATime = formatCheckResult("tracking", oneAtATime);
  expect(shownOneAtATime == shownInTurn && checkStatus(oneAtATime) == checkStatus(inTurn),
         "the check one record at a time says:\n" + shownOneAtATime +
             "the check with the block step says:\n" + shownInTurn);
}

}  // namespace
}  // namespace quilmar::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quilmar::fuzzing::fuzzOne(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
