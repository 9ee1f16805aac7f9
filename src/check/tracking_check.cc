#include "check/tracking_check.h"

#include <memory>

#include "check/check_in_pieces.h"
#include "check/check_run.h"
#include "check/field_bytes.h"
#include "check/file_end.h"
#include "check/file_window.h"
#include "check/finding_words.h"
#include "check/line_shape.h"
#include "check/minutes_findings.h"
#include "check/record_shift.h"
#include "check/table_findings.h"
#include "command_line.h"
#include "companion_text.h"
#include "report/door_table.h"
#include "report/percentage.h"
#include "report/report_writer.h"
#include "report/tracking_reader.h"
#include "textio/field_reader.h"
#include "textio/file_name.h"
#include "textio/file_services.h"
#include "textio/program_endings.h"
#include "textio/run_time_error.h"
#include "textio/text_storage.h"

namespace quilmar {

namespace {

// The field just read, `field` of the record, from `from` to where the
// reader stands now.
void afterField(CheckRun& run, int field, uint64_t from, bool first) {
  const uint64_t to = consumedBytes(run.reader.fields);
  const bool isNumber = field == kMinutesField;
  const bool startedAtLineStart = run.atLineStart;
  const int byteBefore = run.previousByte;
  const FieldFacts facts = observeField(run, from, to, isNumber);
  run.recordContent = run.recordContent || facts.content;
  run.recordLineEnds += facts.lineEnds;
  // At the end of the data too: the record after it, which the file does
  // not hold, would start at a line's start.
  run.atLineStart = facts.end == FieldEnd::kEndOfData || run.previousByte == '\r' ||
                    (run.previousByte == '\n' && run.byteBeforePrevious == '\r');
  if (field == 2) run.doorNameAt = facts.firstAt;

  if (facts.loneLineFeedAt.line != 0)
    noteCause(run, Cause{Cause::kLineFeed, facts.loneLineFeedAt, facts.loneLineFeedOffset, field, {}, {}});
  if (startedAtLineStart && !facts.content && facts.end == FieldEnd::kLineEnd) {
    // An empty field that ends at a line end: a blank line, or a second
    // carriage return right after the one that ended the field before.
    const Cause::Kind kind = byteBefore == '\r' ? Cause::kCrCrLf : Cause::kBlankLine;
    noteCause(run, Cause{kind, facts.firstAt, facts.first, field, {}, {}});
  } else if (!isNumber && facts.end == FieldEnd::kLineEnd) {
    noteCause(run, Cause{Cause::kShortLine, facts.endAt, facts.endOffset, field, {}, {}});
  }
  if (isNumber) afterMinutes(run, facts, first);
}

// The bytes [start, end) of the record just read: from the reader's block
// where it still holds them, as it does after a plain line, else through
// the window.
std::string_view recordBytes(CheckRun& run, uint64_t start, uint64_t end) {
  const FieldReader& fields = run.reader.fields;
  if (start >= fields.blockStart && end <= fields.blockStart + fields.length)
    return {reinterpret_cast<const char*>(fields.block.get() + (start - fields.blockStart)),
            static_cast<size_t>(end - start)};
  return windowBytes(run.window, start, static_cast<size_t>(end - start));
}

// A plain line, [start, end): one whole record on one line, its five
// fields between four commas and a carriage return, nothing else in it
// with a rule of its own.
void afterPlainLine(CheckRun& run, uint64_t start, uint64_t end) {
  const std::string_view line = recordBytes(run, start, end);
  const bool lineFeed = line.back() == '\n';
  const size_t lineEnd = line.size() - 1 - lineFeed;
  const size_t minutesFrom = line.substr(0, lineEnd).rfind(',') + 1;
  const std::string_view minutes = line.substr(minutesFrom, lineEnd - minutesFrom);
  run.minutesAt = positionOf(run.lines, start + minutesFrom);
  run.recordContent = true;
  run.recordLineEnds = 1;
  bool whole = !minutes.empty();
  for (char c : minutes) whole = whole && c >= '0' && c <= '9';
  if (!whole) noteMinutesText(run, minutes, start + minutesFrom, run.minutesAt, run.record.minutes);
  // The door name's place is wanted only for a new door or a failure.
  run.plainLine = line;
  run.plainLineAt = positionOf(run.lines, start);
  run.doorNameAt = EditorPosition{};

  run.byteBeforePrevious = static_cast<unsigned char>(line[line.size() - 2]);
  run.previousByte = static_cast<unsigned char>(line.back());
  run.lines.offset = end;
  if (lineFeed) {
    ++run.lines.line;
    run.lines.lineStart = end;
  }
  run.atLineStart = true;
}

// Before a record: where it starts, and whether it starts inside a line.
void startRecord(CheckRun& run) {
  run.recordStart = consumedBytes(run.reader.fields);
  run.recordAt = positionOf(run.lines, run.recordStart);
  run.recordContent = false;
  run.recordLineEnds = 0;
  run.recordCause = Cause{};
  startRecordShift(run);
}

// After a complete record: what it moves, and an empty one.
void endRecord(CheckRun& run) {
  endRecordShift(run);
  if (run.recordContent) return;
  if (showsNext(run.findings, FindingKind::kEmptyRecord))
    addFinding(run.findings, FindingKind::kEmptyRecord, run.recordStart, run.recordAt,
               "a record of " + countOf(static_cast<int64_t>(run.recordLineEnds), "blank line", "blank lines") +
                   " and empty fields: the report will count a door with an empty name, 0 "
                   "minutes and an empty date; delete the blank lines");
  else
    countFinding(run.findings, FindingKind::kEmptyRecord, run.recordAt);
}

// Reads one record field by field, each field's bytes looked at.
void readRecordFields(CheckRun& run, bool first) {
  noteRecordLine(run);
  for (int field = 0; field <= kMinutesField; ++field) {
    run.field = field;
    run.fieldStart = consumedBytes(run.reader.fields);
    if (field < kMinutesField)
      readRecordText(run.reader, run.record, static_cast<RecordText>(field));
    else if (first)
      run.record.wholeMinutes = readLong(run.reader.fields);
    else
      run.record.minutes = readSingle(run.reader.fields);
    afterField(run, field, run.fieldStart, first);
  }
}

// Where the record's door name stands: after a plain line, past its
// second comma.
EditorPosition doorNamePlace(CheckRun& run) {
  if (run.doorNameAt.line == 0) {
    const std::string_view line = run.plainLine;
    const size_t door = line.find(',', line.find(',') + 1) + 1;
    run.doorNameAt = EditorPosition{run.plainLineAt.line, run.plainLineAt.column + door};
  }
  return run.doorNameAt;
}

// What writing the report will do: the report file's buffer, then each
// door line's two shares, most runs first, through the writer's own code.
void predictReport(CheckRun& run, std::string_view reportName, Verdict& verdict) {
  run.phase = CheckRun::kReport;
  closeTrackingFile(run.reader);
  rankByRuns(run.table);
  checkFileName(reportName);
  chargeFileBuffer();
  releaseFileBuffer();
  for (int slot = 1; slot <= run.table.count; ++slot) {
    percentage(run.table.runs[slot - 1], run.totals.totalRuns);
    percentage(run.table.minutes[slot - 1], run.totals.totalMinutes);
  }
  verdict.writesReport = true;
  verdict.doors = run.table.count;
  verdict.runs = run.totals.totalRuns;
  verdict.minutes = run.totals.totalMinutes;
  verdict.fromDate = run.totals.fromDate;
  verdict.toDate = run.totals.toDate;
}

// Where a failure is raised, by the phase it came from.
EditorPosition failurePlace(CheckRun& run, const RunTimeError& failure) {
  switch (run.phase) {
    case CheckRun::kReading: {
      // The bytes of the field taken so far are counted; the field's own
      // errors point at its first byte, running out of data at the end.
      const uint64_t to = consumedBytes(run.reader.fields);
      const FieldFacts facts = observeField(run, run.fieldStart, to, run.field == kMinutesField);
      run.recordContent = run.recordContent || facts.content;
      run.recordLineEnds += facts.lineEnds;
      return failure.number == kInputPastEndOfFile ? positionOf(run.lines, to) : facts.firstAt;
    }
    case CheckRun::kAdding:
      return failure.number == kOverflow ? run.minutesAt : doorNamePlace(run);
    case CheckRun::kEndTest:
    case CheckRun::kReport:
      break;
  }
  return positionOf(run.lines, run.lines.offset);
}

bool isReadFailure(uint16_t number) {
  return number == kPermissionDenied || number == kPathFileAccessError;
}

}  // namespace

// The steps the check in pieces takes as well (check_run.h).

void readLaterRecord(CheckRun& run) {
  startRecord(run);
  run.phase = CheckRun::kReading;
  run.field = kMinutesField;
  if (readPlainRecord(run.reader, run.record))
    afterPlainLine(run, run.recordStart, consumedBytes(run.reader.fields));
  else
    readRecordFields(run, false);
  endRecord(run);
}

void noteDoorPlace(CheckRun& run, int slot) {
  run.doorAt[slot - 1] = doorNamePlace(run);
  run.doorOffset[slot - 1] = run.recordStart;
  run.doorsNoted = slot;
}

bool checkInTurnBefore(CheckRun& run, uint64_t stop) {
  while (consumedBytes(run.reader.fields) < stop) {
    ++run.recordNumber;
    readLaterRecord(run);
    addToTable(run);
    run.phase = CheckRun::kEndTest;
    if (atEnd(run.reader)) return true;
  }
  return false;
}

namespace {

void checkRun(CheckRun& run, const std::string& path, std::string_view reportName,
              CheckResult& result) {
  Verdict& verdict = result.verdict;
  try {
    run.phase = CheckRun::kReading;
    startRecord(run);
    readRecordFields(run, true);
    endRecord(run);
    run.phase = CheckRun::kAdding;
    startTable(run.table, run.totals, run.record);
    noteDoorPlace(run, 1);
    run.peakStorage = textStorageInUse();
    checkLaterRecords(run, path);
    noteDoorNames(run);
    noteLimits(run, true);
    predictReport(run, reportName, verdict);
  } catch (const RunTimeError& failure) {
    if (run.phase != CheckRun::kReport && isReadFailure(failure.number)) {
      result.cannotRun = "the file cannot be read: " + std::string(errorMessage(failure.number));
      return;
    }
    if (run.phase != CheckRun::kReport) run.readEnd = consumedBytes(run.reader.fields);
    verdict.writesReport = false;
    verdict.error = failure.number;
    verdict.inReport = run.phase == CheckRun::kReport;
    verdict.at = failurePlace(run, failure);
    if (!verdict.inReport) endShiftAtFailure(run);
    if (!verdict.inReport) noteDoorNames(run);
    if (failure.number == kInputPastEndOfFile) noteEarlyEnd(run);
    if (!verdict.inReport) noteLimits(run, false);
    if (verdict.inReport && run.totals.totalMinutes == 0) noteZeroTotal(run);
  }
  noteEndMark(run);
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
                              size_t blockBytes, const PieceSettings& pieces) {
  CheckResult result;
  resetErrorState();
  resetTextStorage();
  openFiles() = OpenFiles();
  auto run = std::make_unique<CheckRun>();
  if (blockBytes != 0) run->reader.fields.blockBytes = blockBytes;
  run->pieces = pieces;
  // The same claims on the text storage as quilmar's start: the row colour
  // and the command words.
  startRowColour(run->report);
  const std::string tail = std::string(trackingName) + " " + std::string(reportName);
  splitCommandLine(tail, MaxArgs);
  try {
    openNamedInput(run->reader.fields, trackingName);
  } catch (const RunTimeError& failure) {
    result.cannotRun = "the file cannot be opened: " + openFailureText(failure.number);
    return result;
  }
  const std::string path = findFile(trackingName).path;
  if (openWindow(run->window, path) != FileFailure::kNone) {
    closeTrackingFile(run->reader);
    result.cannotRun = "the file cannot be opened a second time";
    return result;
  }
  checkRun(*run, path, reportName, result);
  if (result.cannotRun.empty() && run->window.failure != FileFailure::kNone)
    result.cannotRun = "the file cannot be read a second time";
  closeTrackingFile(run->reader);
  closeWindow(run->window);
  result.findings = std::move(run->findings);
  if (result.cannotRun.empty()) noteNames(result, trackingName, reportName, path);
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
