#include "check/tracking_check.h"

#include <memory>

#include "check/check_in_pieces.h"
#include "check/check_run.h"
#include "check/check_state.h"
#include "check/fatal_endings.h"
#include "check/field_bytes.h"
#include "check/file_end.h"
#include "check/file_start.h"
#include "check/line_shape.h"
#include "check/minutes_findings.h"
#include "check/record_shift.h"
#include "check/table_findings.h"
#include "companion_text.h"
#include "driver.h"
#include "report/door_table.h"
#include "report/report_writer.h"
#include "report/tracking_reader.h"
#include "textio/field_reader.h"
#include "textio/file_window.h"
#include "textio/file_services.h"
#include "textio/program_endings.h"
#include "textio/run_time_error.h"

namespace quilmar {

namespace {

// What writing the report will do, after the tracking file is closed and
// the doors ranked as quilmar does: quilmar's writer writes it into an
// output that keeps nothing, and raises what it raises there.
void predictReport(CheckRun& run, std::string_view reportName, Verdict& verdict) {
  run.phase = CheckRun::kReport;
  closeTrackingFile(run.reader);
  rankByRuns(run.table);
  run.report.file.keepsNothing = true;
  writeReport(run.report, reportName, run.table, run.totals, FileIdentity{});
  verdict.writesReport = true;
  verdict.doors = run.table.count;
  verdict.runs = run.totals.totalRuns;
  verdict.minutes = run.totals.totalMinutes;
  verdict.fromDate = run.totals.fromDate;
  verdict.toDate = run.totals.toDate;
}

// Where a failure is raised, by the phase it came from.
EditorPosition failurePlace(CheckRun& run, const RunTimeError& failure) {
  RecordInCheck& record = run.current;
  const LineCount& lines = run.cursor.lines;
  switch (run.phase) {
    case CheckRun::kReading: {
      // The bytes of the field taken so far are counted; the field's own
      // errors point at its first byte, running out of data at the end.
      const uint64_t to = consumedBytes(run.reader.fields);
      const FieldFacts facts =
          observeField(run, record.fieldStart, to, record.field == kMinutesField, /*read=*/false);
      record.content = record.content || facts.content;
      record.lineEnds += facts.lineEnds;
      return failure.number == kInputPastEndOfFile ? positionOf(lines, to) : facts.firstAt;
    }
    case CheckRun::kAdding:
      return failure.number == kOverflow ? minutesPlace(run) : doorNamePlace(run);
    case CheckRun::kEndTest:
    case CheckRun::kReport:
      break;
  }
  return positionOf(lines, lines.offset);
}

bool isReadFailure(uint16_t number) {
  return number == kPermissionDenied || number == kPathFileAccessError;
}

// Reads the file as quilmar does, from its first record to the report,
// with the findings on the way, and tells what quilmar will do with it.
void checkRecords(CheckRun& run, std::string_view reportName, CheckResult& result) {
  Verdict& verdict = result.verdict;
  try {
    noteFileStart(run);
    checkFirstRecord(run);
    tellFileStart(run, true);
    checkLaterRecords(run);
    // The window reads through the reader's handle: before it is closed.
    noteEndMark(run);
    noteDoorNames(run);
    noteLimits(run, true, 0);
    noteLineEndCounts(run);
    predictReport(run, reportName, verdict);
    tellNegativeMinutes(run, true);
  } catch (const RunTimeError& failure) {
    const bool inReport = run.phase == CheckRun::kReport;
    if (!inReport && isReadFailure(failure.number)) {
      result.cannotRun = "the file cannot be read: " + std::string(errorMessage(failure.number));
      return;
    }
    if (!inReport) {
      run.readEnd = consumedBytes(run.reader.fields);
      noteEndMark(run);
    }
    verdict.writesReport = false;
    verdict.error = failure.number;
    verdict.inReport = inReport;
    verdict.at = failurePlace(run, failure);
    tellFileStart(run, false);
    if (!inReport) {
      noteFatalEnding(run, failure.number, verdict.at);
      endShiftAtFailure(run);
      noteDoorNames(run);
      noteLineEndCounts(run);
    }
    if (failure.number == kInputPastEndOfFile) noteEarlyEnd(run);
    if (!inReport) noteLimits(run, false, failure.number);
    if (inReport && run.totals.totalMinutes == 0) noteZeroTotal(run);
    tellNegativeMinutes(run, false);
  }
}

// The names as quilmar would take them: a name it cannot be given is a
// finding of its own, about the file as a whole.
void noteNames(CheckResult& result, std::string_view trackingName, std::string_view reportName,
               const std::string& path) {
  const std::string trackingProblem = nameProblem(trackingName);
  const std::string reportProblem = nameProblem(reportName);
  if (trackingProblem.empty() && reportProblem.empty()) return;
  result.names = nameOutcome(trackingName, reportName, path);
  result.namesRefused = true;
  const auto tell = [&](std::string_view what, std::string_view name, const std::string& problem,
                        std::string_view fix) {
    if (problem.empty()) return;
    addFinding(result.findings, FindingKind::kNameNotGiven, UINT64_MAX, EditorPosition{},
               "quilmar cannot be given the " + std::string(what) + " name " +
                   escapedPath(name, true) + ": " + problem + "; " + std::string(fix));
  };
  tell("tracking file's", trackingName, trackingProblem, "rename the file");
  tell("report's", reportName, reportProblem, "choose another name");
}

// Why the tracking file cannot be opened, in the words of quilmar's error
// table, except where that table's words would mislead here.
std::string openFailureText(uint16_t number) {
  if (number == kTooManyFiles) return "too many open files";
  return std::string(errorMessage(number));
}

}  // namespace

CheckResult checkTrackingFile(std::string_view trackingName, std::string_view reportName,
                              size_t blockBytes, const PieceSettings& pieces,
                              bool usePlainBlocks) {
  CheckResult result;
  startFreshRun();
  auto run = std::make_unique<CheckRun>();
  if (blockBytes != 0) run->reader.fields.blockBytes = blockBytes;
  run->reader.fields.usePlainBlocks = usePlainBlocks;
  run->pieces = pieces;
  // The same claims on the text storage as quilmar's start.
  startRun(run->report, std::string(trackingName) + " " + std::string(reportName));
  const bool standardInput = trackingName == kStandardInputName;
  try {
    if (standardInput)
      openStandardInput(run->reader.fields);
    else
      openNamedInput(run->reader.fields, trackingName);
  } catch (const RunTimeError& failure) {
    result.cannotRun = "the file cannot be opened: " + openFailureText(failure.number);
    return result;
  }
  // One handle for the reader and the window: a file that can be read only
  // in turn is read once.
  viewInputFile(run->window, run->reader.fields.file);
  checkRecords(*run, reportName, result);
  // A read that failed ahead of the reader, which the reader never met.
  if (result.cannotRun.empty() && run->window.failure != FileFailure::kNone)
    result.cannotRun = "the file cannot be read: " +
                       std::string(errorMessage(readFailureError(run->window.failure)));
  closeTrackingFile(run->reader);
  result.findings = std::move(run->findings);
  // Standard input has no name to give quilmar: its bytes are what counts.
  if (result.cannotRun.empty() && !standardInput)
    noteNames(result, trackingName, reportName, findFile(trackingName).path);
  return result;
}

bool quilmarFails(const CheckResult& result) {
  if (result.namesRefused && !result.names.sameFile) return true;
  return !result.verdict.writesReport;
}

CheckStatus checkStatus(const CheckResult& result) {
  if (!result.cannotRun.empty()) return kCannotCheck;
  if (quilmarFails(result)) return kQuilmarFails;
  switch (worstSeverity(result.findings)) {
    case Severity::kError: return kQuilmarFails;
    case Severity::kWarning: return kFindingsButReport;
    case Severity::kNote: break;
  }
  return kNothingFound;
}

}  // namespace quilmar
