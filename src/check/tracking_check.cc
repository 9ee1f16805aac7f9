#include "check/tracking_check.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "check/check_in_pieces.h"
#include "check/check_run.h"
#include "check/door_names.h"
#include "check/file_window.h"
#include "check/minutes_text.h"
#include "command_line.h"
#include "report/door_table.h"
#include "report/percentage.h"
#include "report/report_writer.h"
#include "report/tracking_reader.h"
#include "textio/field_reader.h"
#include "textio/number_scan.h"
#include "platform/native_files.h"
#include "textio/file_name.h"
#include "textio/file_services.h"
#include "textio/run_time_error.h"
#include "textio/text_storage.h"

namespace quilmar {

namespace {

constexpr std::string_view kFieldNames[] = {"date", "second field", "door name", "fourth field",
                                            "minutes"};
constexpr int kMinutesField = 4;
constexpr unsigned char kEndOfFileMark = 26;
// Findings about the file as a whole come after every finding at a place.
constexpr uint64_t kAfterEverything = UINT64_MAX;

// How the field reader ended a field, as its last bytes show.
enum class FieldEnd { kComma, kLineEnd, kHandedBack, kEndOfData };

// What the bytes of one field show.
struct FieldFacts {
  uint64_t first = 0;  // the first byte other than a blank, or the span's end
  EditorPosition firstAt;
  FieldEnd end = FieldEnd::kEndOfData;
  EditorPosition endAt;  // the comma, the carriage return or the blank that ended it
  bool content = false;  // a byte other than blanks and line ends
  uint64_t lineEnds = 0;
  EditorPosition loneLineFeedAt;  // the first line feed that is no line end
  std::string text;  // from `first` up to the byte that ends a number
};

// A minutes value as short as it can be written and read back the same:
// the later records' minutes are single precision.
std::string minutesValue(double value) {
  if (value == std::nearbyint(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<int64_t>(value));
  char text[32];
  const float single = static_cast<float>(value);
  const auto result = single == value ? std::to_chars(text, text + sizeof text, single)
                                      : std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string placeText(EditorPosition at) {
  return std::to_string(at.line) + ":" + std::to_string(at.column);
}

void add(CheckRun& run, FindingKind kind, uint64_t offset, EditorPosition at, std::string message) {
  addFinding(run.findings, kind, offset, at, std::move(message));
}

// The first cause in a record is the one that shifts what follows.
void noteCause(CheckRun& run, Cause::Kind kind, EditorPosition at, int field) {
  if (run.recordCause.kind == Cause::kNone) run.recordCause = Cause{kind, at, field};
}

std::string causeText(const Cause& cause, EditorPosition recordAt) {
  const std::string record = "the record at " + placeText(recordAt);
  switch (cause.kind) {
    case Cause::kBlankLine:
      return "the blank line at " + placeText(cause.at) + " is read as the " +
             std::string(kFieldNames[cause.field]) + " of " + record;
    case Cause::kLineFeed:
      return "the line feed at " + placeText(cause.at) +
             " is no line end, so the next line goes on in the same field";
    case Cause::kShortLine:
      return record + " has only " + std::to_string(cause.field + 1) + " field" +
             (cause.field == 0 ? "" : "s") + " on its line and takes the rest from the next";
    case Cause::kSixthField:
      return record + " has a sixth field, after the comma at " + placeText(cause.at);
    case Cause::kMinutesEndEarly:
      return "the minutes of " + record + " end at the blank at " + placeText(cause.at);
    case Cause::kNone:
      break;
  }
  return record + " does not end at its line's end";
}

// Counts the bytes of a field, [from, to), and tells what they show.
FieldFacts observeField(CheckRun& run, uint64_t from, uint64_t to, bool isNumber) {
  FieldFacts facts;
  facts.first = to;
  bool seenNonBlank = false, quoted = false, textEnded = false;
  LineCount& lines = run.lines;
  for (uint64_t at = from; at < to;) {
    const std::string_view chunk =
        windowBytes(run.window, at, static_cast<size_t>(std::min<uint64_t>(to - at, FileWindow::kLongestView)));
    if (chunk.empty()) break;  // the file changed under the check
    for (size_t i = 0; i < chunk.size(); ++i) {
      const unsigned char byte = static_cast<unsigned char>(chunk[i]);
      const uint64_t offset = at + i;
      const EditorPosition here{lines.line, offset - lines.lineStart + 1};
      if (!seenNonBlank && byte != ' ') {
        seenNonBlank = true;
        facts.first = offset;
        facts.firstAt = here;
        quoted = !isNumber && byte == '"';
      }
      if (seenNonBlank && !textEnded) {
        if (byte == ',' || byte == '\r' || byte == '\n' || byte == 0 || (isNumber && byte == ' ') ||
            facts.text.size() == 64)
          textEnded = true;
        else
          facts.text += static_cast<char>(byte);
      }
      if (byte != ' ' && byte != '\r' && byte != '\n') facts.content = true;
      if (byte == '\r') ++facts.lineEnds;
      if (byte == 0) {
        if (showsNext(run.findings, FindingKind::kNulByte))
          add(run, FindingKind::kNulByte, offset, here,
              "NUL byte: quilmar drops it from the " + std::string(kFieldNames[run.field]));
        else
          countFinding(run.findings, FindingKind::kNulByte, here);
      }
      if (byte == '\n') {
        if (run.previousByte != '\r' && !quoted) {
          if (facts.loneLineFeedAt.line == 0) facts.loneLineFeedAt = here;
          if (showsNext(run.findings, FindingKind::kLoneLineFeed))
            add(run, FindingKind::kLoneLineFeed, offset, here,
                "line feed without a carriage return before it: no line end for quilmar, "
                "which reads on in the same field");
          else
            countFinding(run.findings, FindingKind::kLoneLineFeed, here);
        }
        ++lines.line;
        lines.lineStart = offset + 1;
      }
      if (offset + 1 == to) facts.endAt = here;
      if (offset + 2 == to && byte == '\r') facts.endAt = here;
      run.byteBeforePrevious = run.previousByte;
      run.previousByte = byte;
    }
    at += chunk.size();
  }
  lines.offset = to;
  if (!seenNonBlank) facts.firstAt = positionOf(lines, to);

  const int next = windowByte(run.window, to);
  if (next < 0 || next == kEndOfFileMark)
    facts.end = FieldEnd::kEndOfData;
  else if (run.previousByte == ',')
    facts.end = FieldEnd::kComma;
  else if (run.previousByte == '\r' || (run.previousByte == '\n' && run.byteBeforePrevious == '\r'))
    facts.end = FieldEnd::kLineEnd;
  else
    facts.end = FieldEnd::kHandedBack;
  return facts;
}

// Findings on the text of a minutes field; `value` is what the reader made
// of it.
void noteMinutesText(CheckRun& run, std::string_view text, uint64_t offset, EditorPosition at,
                     double value) {
  FindingKind kind;
  std::string message;
  switch (minutesForm(text)) {
    case MinutesForm::kWhole:
    case MinutesForm::kDecimal:
      return;
    case MinutesForm::kEmpty:
      kind = FindingKind::kMinutesEmpty;
      if (showsNext(run.findings, kind))
        message = "empty minutes field: quilmar counts " + minutesValue(value) + " minutes";
      break;
    case MinutesForm::kQuoted:
      kind = FindingKind::kMinutesQuoted;
      if (showsNext(run.findings, kind))
        message = "minutes " + std::string(text.substr(0, 40)) + " in quotes: a number field knows no quotes, and "
                  "quilmar counts " + minutesValue(value) + " minutes";
      break;
    default:
      kind = FindingKind::kMinutesNoNumber;
      if (showsNext(run.findings, kind))
        message = "minutes field " + quoted(text) + " is no plain number: quilmar counts " +
                  minutesValue(value) + " minutes";
      break;
  }
  if (showsNext(run.findings, kind))
    add(run, kind, offset, at, std::move(message));
  else
    countFinding(run.findings, kind, at);
}

// The field just read, `field` of the record, from `from` to where the
// reader stands now.
void afterField(CheckRun& run, int field, uint64_t from, bool first) {
  const uint64_t to = consumedBytes(run.reader.fields);
  const bool isNumber = field == kMinutesField;
  const bool startedAtLineStart = run.atLineStart;
  FieldFacts facts = observeField(run, from, to, isNumber);
  run.recordContent = run.recordContent || facts.content;
  run.recordLineEnds += facts.lineEnds;
  // At the end of the data too: the record after it, which the file does
  // not hold, would start at a line's start.
  run.atLineStart = run.previousByte == '\r' || (run.previousByte == '\n' && run.byteBeforePrevious == '\r');
  if (field == 2) run.doorNameAt = facts.firstAt;

  if (facts.loneLineFeedAt.line != 0) noteCause(run, Cause::kLineFeed, facts.loneLineFeedAt, field);
  const bool blankLine = startedAtLineStart && !facts.content && facts.end == FieldEnd::kLineEnd;
  if (blankLine) {
    noteCause(run, Cause::kBlankLine, facts.firstAt, field);
    const EditorPosition lineAt{facts.firstAt.line, 1};
    if (showsNext(run.findings, FindingKind::kBlankLineField))
      add(run, FindingKind::kBlankLineField, from, lineAt,
          "blank line read as the " + std::string(kFieldNames[field]) + " of a record");
    else
      countFinding(run.findings, FindingKind::kBlankLineField, lineAt);
  } else if (!isNumber && facts.end == FieldEnd::kLineEnd) {
    noteCause(run, Cause::kShortLine, facts.endAt, field);
  }
  if (!isNumber) return;

  run.minutesAt = facts.firstAt;
  const double value = first ? run.record.wholeMinutes : run.record.minutes;
  // In a record that a shift has already moved, what stands in the
  // minutes field is a consequence, not a finding of its own.
  const bool shifted = run.inShift || run.recordCause.kind != Cause::kNone;
  if (facts.end == FieldEnd::kComma) noteCause(run, Cause::kSixthField, facts.endAt, field);
  if (facts.end == FieldEnd::kHandedBack && !shifted) {
    noteCause(run, Cause::kMinutesEndEarly, facts.endAt, field);
    // The minutes as written, up to the comma or line end after them.
    std::string_view written = windowBytes(run.window, facts.first, 64);
    written = written.substr(0, written.find_first_of(std::string_view(",\r\n\0\x1a", 5)));
    if (showsNext(run.findings, FindingKind::kMinutesEndEarly))
      add(run, FindingKind::kMinutesEndEarly, facts.first, facts.firstAt,
          "minutes field " + quoted(written) + " ends at the blank: quilmar counts " +
              minutesValue(value) + " minutes and reads what follows as the next field");
    else
      countFinding(run.findings, FindingKind::kMinutesEndEarly, facts.firstAt);
  }
  if (facts.end == FieldEnd::kHandedBack && shifted)
    noteCause(run, Cause::kMinutesEndEarly, facts.endAt, field);
  if (shifted) return;
  if (first && minutesForm(facts.text) == MinutesForm::kDecimal) {
    const double written = scanNumber(facts.text).value;
    if (written != value) {
      if (showsNext(run.findings, FindingKind::kMinutesRounded))
        add(run, FindingKind::kMinutesRounded, facts.first, facts.firstAt,
            "minutes " + facts.text + " are not whole: quilmar rounds them to " +
                minutesValue(value) + " as it reads the first record");
      else
        countFinding(run.findings, FindingKind::kMinutesRounded, facts.firstAt);
    }
  }
  noteMinutesText(run, facts.text, facts.first, facts.firstAt, value);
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
  const void* lastComma = memrchr(line.data(), ',', lineEnd);
  const size_t minutesFrom = static_cast<size_t>(static_cast<const char*>(lastComma) - line.data()) + 1;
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
  if (!run.atLineStart && !run.inShift) {
    if (showsNext(run.findings, FindingKind::kShiftedRecord))
      add(run, FindingKind::kShiftedRecord, run.recordStart, run.recordAt,
          "this record starts inside a line, and so do the ones after it until a record ends "
          "at a line's end: " + causeText(run.shiftCause, run.shiftCauseRecordAt));
    else
      countFinding(run.findings, FindingKind::kShiftedRecord, run.recordAt);
  }
  run.inShift = !run.atLineStart;
}

// After a complete record: what it shifts, and an empty one.
void endRecord(CheckRun& run) {
  if (!run.atLineStart && !run.inShift) {
    run.shiftCause = run.recordCause;
    run.shiftCauseRecordAt = run.recordAt;
  }
  if (!run.recordContent) {
    if (showsNext(run.findings, FindingKind::kEmptyRecord))
      add(run, FindingKind::kEmptyRecord, run.recordStart, run.recordAt,
          "a record of " + std::to_string(run.recordLineEnds) +
              " blank lines and empty fields: the report will count a door with an empty name, "
              "0 minutes and an empty date");
    else
      countFinding(run.findings, FindingKind::kEmptyRecord, run.recordAt);
  }
}

// Reads one record field by field, each field's bytes looked at.
void readRecordFields(CheckRun& run, bool first) {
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

// Findings on the door names, each against the ones named before it, in
// the order the table took them: the same whether the table was filled
// record by record or piece by piece.
void noteDoorNames(CheckRun& run) {
  for (int slot = 1; slot <= run.doorsNoted; ++slot) {
    const uint64_t offset = run.doorOffset[slot - 1];
    const EditorPosition at = run.doorAt[slot - 1];
    const std::string& name = run.table.name[slot - 1];
    if (reportCutsCharacter(name)) {
      if (showsNext(run.findings, FindingKind::kDoorCutCharacter))
        add(run, FindingKind::kDoorCutCharacter, offset, at,
            "door name " + quoted(name) + " is cut inside a character by the report's " +
                std::to_string(kReportNameBytes) + "-byte name column");
      else
        countFinding(run.findings, FindingKind::kDoorCutCharacter, at);
    }
    for (int earlier = 1; earlier < slot; ++earlier) {
      const std::string& other = run.table.name[earlier - 1];
      const NameLikeness likeness = compareDoorNames(other, name);
      if (likeness == NameLikeness::kDistinct) continue;
      const FindingKind kind = likeness == NameLikeness::kCaseOnly       ? FindingKind::kDoorCase
                               : likeness == NameLikeness::kEndBlanksOnly ? FindingKind::kDoorEndBlanks
                                                                          : FindingKind::kDoorSameInReport;
      if (!showsNext(run.findings, kind)) {
        countFinding(run.findings, kind, at);
        continue;
      }
      const std::string both = "door name " + quoted(name) + " and " + quoted(other) + " (at " +
                               placeText(run.doorAt[earlier - 1]) + ")";
      std::string message;
      if (kind == FindingKind::kDoorCase)
        message = both + " differ only in case: quilmar counts two doors";
      else if (kind == FindingKind::kDoorEndBlanks)
        message = both + " differ only in blanks at their ends: quilmar counts two doors";
      else
        message = both + " both show as " + quoted(std::string_view(name).substr(0, kReportNameBytes)) +
                  " in the report";
      add(run, kind, offset, at, std::move(message));
    }
  }
}

// Adds the record just read to the table, with the findings that only the
// table can tell.
void addToTable(CheckRun& run) {
  run.phase = CheckRun::kAdding;
  const float minutes = run.record.minutes;
  const bool whole = minutes == std::nearbyint(minutes);
  int slot = 0;
  int32_t doorBefore = 0;
  const int32_t totalBefore = run.totals.totalMinutes;
  if (!whole) {
    slot = findDoor(run.table, run.record.doorName());
    if (slot != 0) doorBefore = run.table.minutes[slot - 1];
  }
  const int16_t doorsBefore = run.table.count;
  addRecord(run.table, run.totals, run.record);
  if (run.table.count != doorsBefore) noteDoorPlace(run, run.table.count);
  if (!whole) {
    if (slot == 0) slot = findDoor(run.table, run.record.doorName());
    if (showsNext(run.findings, FindingKind::kMinutesRounded)) {
      const int64_t doorAdded = int64_t{run.table.minutes[slot - 1]} - doorBefore;
      const int64_t totalAdded = int64_t{run.totals.totalMinutes} - totalBefore;
      add(run, FindingKind::kMinutesRounded, run.recordStart, run.minutesAt,
          "minutes " + minutesValue(minutes) + " are not whole: quilmar adds " +
              std::to_string(doorAdded) + " to the door's minutes and " +
              std::to_string(totalAdded) + " to the total");
    } else {
      countFinding(run.findings, FindingKind::kMinutesRounded, run.minutesAt);
    }
  }
  run.peakStorage = std::max(run.peakStorage, textStorageInUse());
}

// Why the data ended inside a record, told at the record.
void noteEarlyEnd(CheckRun& run) {
  std::string message;
  if (run.recordContent) {
    message = "the file ends inside this record, ";
    message += run.field == 0 ? "before its date"
                              : "after its " + std::string(kFieldNames[run.field - 1]);
    message += ": every record needs five fields";
  } else if (run.recordStart == consumedBytes(run.reader.fields) && run.recordNumber == 0) {
    message = "the file holds no record";
  } else if (run.recordStart == consumedBytes(run.reader.fields)) {
    message = "the file holds one record only: quilmar always reads a second one";
  } else {
    message = "the file goes on after its last complete record";
    message += run.recordLineEnds == 0 ? " with blanks: they start"
               : run.recordLineEnds == 1
                   ? " with a blank line: it starts"
                   : " with " + std::to_string(run.recordLineEnds) + " blank lines: they start";
    message += " one more record, which the file cuts short";
  }
  add(run, FindingKind::kFileEndsEarly, run.recordStart, run.recordAt, std::move(message));
}

// Data after an end-of-file mark, which quilmar never reads.
void noteEndMark(CheckRun& run) {
  const uint64_t end = run.readEnd;
  if (windowByte(run.window, end) != kEndOfFileMark) return;
  const uint64_t after = fileSize(run.window) - end - 1;
  if (after == 0) return;
  add(run, FindingKind::kEndMark, end, positionOf(run.lines, end),
      "end-of-file mark: quilmar reads nothing after it, and " + withThousands(after) +
          " byte" + (after == 1 ? "" : "s") + " follow");
}

// Counts, sizes and totals close to what quilmar can hold.
void noteLimits(CheckRun& run, bool complete) {
  auto limit = [&](std::string message) {
    add(run, FindingKind::kNearLimit, kAfterEverything, EditorPosition{}, std::move(message));
  };
  if (run.table.count >= kDoorSlots * 9 / 10)
    limit(withThousands(static_cast<uint64_t>(run.table.count)) + " distinct door names of the " +
          withThousands(kDoorSlots) + " quilmar can hold");
  if (run.peakStorage >= kTextStorageBytes * 9 / 10)
    limit("the texts quilmar holds take up to " + withThousands(run.peakStorage) + " of its " +
          withThousands(kTextStorageBytes) + " bytes of text storage (door names, dates, the "
          "fields of a record and the file names)");
  constexpr int64_t kNear = int64_t{INT32_MAX} * 9 / 10;
  if (!complete) return;
  if (std::abs(int64_t{run.totals.totalMinutes}) >= kNear)
    limit("total minutes " + std::to_string(run.totals.totalMinutes) +
          " are close to the most quilmar can count, 2147483647 either way");
  if (int64_t{run.totals.totalRuns} >= kNear || run.totals.totalRuns < 0)
    limit("total runs " + std::to_string(run.totals.totalRuns) +
          " are close to the most quilmar can count, 2147483647");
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
    case CheckRun::kPlainLine:
      afterPlainLine(run, run.recordStart, consumedBytes(run.reader.fields));
      return run.minutesAt;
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
  run.phase = CheckRun::kPlainLine;
  run.field = kMinutesField;
  if (readPlainRecord(run.reader, run.record)) {
    afterPlainLine(run, run.recordStart, consumedBytes(run.reader.fields));
  } else {
    run.phase = CheckRun::kReading;
    readRecordFields(run, false);
  }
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
    if (!verdict.inReport) noteDoorNames(run);
    if (failure.number == kInputPastEndOfFile) noteEarlyEnd(run);
    if (!verdict.inReport) noteLimits(run, false);
    if (verdict.inReport && run.totals.totalMinutes == 0)
      add(run, FindingKind::kZeroTotal, kAfterEverything, EditorPosition{},
          "the minutes add up to 0: quilmar writes the report's ten header lines and then fails "
          "on the first door's share of the minutes");
  }
  noteEndMark(run);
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
  const CommandWords words = splitCommandLine(tail, MaxArgs);
  if (words.count < 2) {
    result.cannotRun = "no tracking file and report file to check";
    return result;
  }
  try {
    openTrackingFile(run->reader, words.word[0].typed);
  } catch (const RunTimeError& failure) {
    result.cannotRun = "the file cannot be opened: " + std::string(errorMessage(failure.number));
    return result;
  }
  const std::string path = findFile(words.word[0].typed).path;
  if (openWindow(run->window, path) != FileFailure::kNone) {
    closeTrackingFile(run->reader);
    result.cannotRun = "the file cannot be opened a second time";
    return result;
  }
  checkRun(*run, path, words.word[1].typed, result);
  if (result.cannotRun.empty() && run->window.failure != FileFailure::kNone)
    result.cannotRun = "the file cannot be read a second time";
  closeTrackingFile(run->reader);
  closeWindow(run->window);
  result.findings = std::move(run->findings);
  return result;
}

std::string formatVerdict(std::string_view fileName, const Verdict& verdict) {
  if (verdict.writesReport)
    return placePrefix(fileName, {}) + "quilmar will write the report: " +
           withThousands(static_cast<uint64_t>(verdict.doors)) + " door" +
           (verdict.doors == 1 ? "" : "s") + ", " + std::to_string(verdict.runs) + " runs, " +
           std::to_string(verdict.minutes) + " minutes, from " + quoted(verdict.fromDate) +
           " to " + quoted(verdict.toDate) + "\n";
  return placePrefix(fileName, verdict.at) + "quilmar will end with error " +
         std::to_string(verdict.error) + ", \"" + std::string(errorMessage(verdict.error)) + "\"" +
         (verdict.inReport ? ", while it writes the report" : "") + "\n";
}

std::string formatCheckResult(std::string_view fileName, const CheckResult& result) {
  if (!result.cannotRun.empty()) return "quilmar-check: " + std::string(fileName) + ": " + result.cannotRun + "\n";
  return formatFindings(fileName, result.findings) + formatVerdict(fileName, result.verdict);
}

CheckStatus checkStatus(const CheckResult& result) {
  if (!result.cannotRun.empty()) return kCannotCheck;
  if (!result.verdict.writesReport) return kQuilmarFails;
  return anyFinding(result.findings) ? kFindingsButReport : kNothingFound;
}

}  // namespace quilmar
