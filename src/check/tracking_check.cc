#include "check/tracking_check.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "check/door_names.h"
#include "check/file_window.h"
#include "check/minutes_text.h"
#include "command_line.h"
#include "report/door_table.h"
#include "report/percentage.h"
#include "report/piece_join.h"
#include "report/piece_reader.h"
#include "report/piece_schedule.h"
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

// Why the record after this one does not start at a line's start.
struct Cause {
  enum Kind { kNone, kBlankLine, kLineFeed, kShortLine, kSixthField, kMinutesEndEarly } kind = kNone;
  EditorPosition at;
  int field = 0;
};

// Everything one check keeps: the table is large, so it lives on the heap.
// A check of one piece of the file keeps the same on its thread.
struct CheckRun {
  // quilmar's reading: the reader, the record, the door table and totals,
  // gathered as a piece reader's workspace so that a piece can be tallied
  // as quilmar tallies it.
  PieceWorkspace work;
  TrackingReader& reader = work.reader;
  TrackingRecord& record = work.record;
  DoorTable& table = work.table;
  ReportTotals& totals = work.totals;
  ReportWriter report;
  FileWindow window;
  LineCount lines;
  Findings findings;
  // The last two bytes counted, -1 before the file's start.
  int previousByte = -1;
  int byteBeforePrevious = -1;
  // Whether the next field starts right after a line end (or the file's
  // start): a record that does not starts inside a line.
  bool atLineStart = true;
  bool inShift = false;
  Cause recordCause;
  Cause shiftCause;
  EditorPosition shiftCauseRecordAt;
  // The record being read.
  int recordNumber = 0;
  uint64_t recordStart = 0;
  EditorPosition recordAt;
  bool recordContent = false;
  uint64_t recordLineEnds = 0;
  EditorPosition doorNameAt;  // line 0 after a plain line, until asked for
  EditorPosition minutesAt;
  // The latest plain line, a view of the reader's block or of the window,
  // valid until the next record is read.
  std::string_view plainLine;
  EditorPosition plainLineAt;
  // Where each door's name first stands, and the offset of the record
  // that names it first, by slot, for the first `doorsNoted` slots.
  EditorPosition doorAt[kDoorSlots];
  uint64_t doorOffset[kDoorSlots] = {};
  int doorsNoted = 0;
  size_t peakStorage = 0;
  // Where the reader stopped: the offset after its last byte read.
  uint64_t readEnd = 0;
  // The phase a failure comes from.
  enum Phase { kReading, kPlainLine, kAdding, kEndTest, kReport } phase = kReading;
  int field = 0;
  uint64_t fieldStart = 0;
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

// Reads a later record as quilmar reads it: a plain line in one step, any
// other record field by field.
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

// Where the door name new to the table in slot `slot` first stands.
void noteDoorPlace(CheckRun& run, int slot) {
  run.doorAt[slot - 1] = doorNamePlace(run);
  run.doorOffset[slot - 1] = run.recordStart;
  run.doorsNoted = slot;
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

// The one-pass check from where it stands, between two records, while
// the next record starts before `stop` (kNoPieceLimit: to the end). True
// when the end test found the end.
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

// Texts in the storage from this much on are near its end (noteLimits).
constexpr size_t kStorageNearFull = kTextStorageBytes * 9 / 10;

// What the check of one piece found, on the guess that the piece starts a
// record at a line's start, with places counted from line 1 at the
// piece's start: quilmar's tally of the piece, the findings, where each
// door new to the piece first stands, and how the piece ends.
struct CheckedPiece {
  PieceTally tally;
  Findings findings;
  std::vector<EditorPosition> doorAt;  // by the piece's door, as in tally.doors
  std::vector<uint64_t> doorOffset;
  LineCount lines;
  int previousByte = -1;
  int byteBeforePrevious = -1;
  bool atLineStart = false;
  bool inShift = false;
  size_t peakStorage = 0;
  bool windowFailed = false;
};

// The record just read in a piece, tallied as quilmar's piece reader
// tallies it, with what the piece can tell of it alone: where a door new
// to the piece stands, and minutes that are not whole, only counted: what
// they add depends on the sums before the piece.
void tallyInPiece(CheckRun& run, PieceTally& tally) {
  const float minutes = run.record.minutes;
  const bool whole = minutes == std::nearbyint(minutes);
  const int16_t doorsBefore = run.table.count;
  tallyPieceRecord(run.work, tally);
  if (run.table.count != doorsBefore) noteDoorPlace(run, run.table.count);
  if (!whole) countFinding(run.findings, FindingKind::kMinutesRounded, run.minutesAt);
  run.peakStorage = std::max(run.peakStorage, textStorageInUse());
}

// Checks the piece [piece.tally.start, piece.tally.stop) of `file`, reading
// no byte from `limit` on, with `run` on this thread.
void checkPiece(CheckRun& run, const InputFile& file, uint64_t limit, CheckedPiece& piece) {
  PieceTally& tally = piece.tally;
  startPiece(run.work, file, limit, tally);
  run.findings = Findings();
  run.lines = LineCount{tally.start, 1, tally.start};
  run.previousByte = '\n';
  run.byteBeforePrevious = '\r';
  run.atLineStart = true;
  run.inShift = false;
  run.recordNumber = 1;
  run.doorsNoted = 0;
  run.peakStorage = 0;
  restartWindow(run.window, tally.start);
  try {
    while (consumedBytes(run.reader.fields) < tally.stop) {
      readLaterRecord(run);
      tallyInPiece(run, tally);
      if (atEnd(run.reader)) {
        tally.ended = true;
        break;
      }
    }
  } catch (const RunTimeError&) {
    return;  // the tally is incomplete: the join checks the piece in turn
  }
  finishPiece(run.work, tally);
  piece.findings = std::move(run.findings);
  piece.doorAt.assign(run.doorAt, run.doorAt + run.doorsNoted);
  piece.doorOffset.assign(run.doorOffset, run.doorOffset + run.doorsNoted);
  piece.lines = run.lines;
  piece.previousByte = run.previousByte;
  piece.byteBeforePrevious = run.byteBeforePrevious;
  piece.atLineStart = run.atLineStart;
  piece.inShift = run.inShift;
  piece.peakStorage = run.peakStorage;
  piece.windowFailed = run.window.failure != FileFailure::kNone;
}

// What the threads that check pieces share with the join.
struct CheckQueue {
  const InputFile* file = nullptr;
  PiecePlan plan;
  size_t blockBytes = 0;
  std::string path;
  std::atomic<size_t> assumedInUse{0};
  PieceSchedule<CheckedPiece> schedule;
};

// A thread's work: the next piece not yet taken, while the window allows.
void checkPieces(CheckQueue& queue) {
  auto run = std::make_unique<CheckRun>();
  run->reader.fields.blockBytes = queue.blockBytes;
  const bool windowOpen = openWindow(run->window, queue.path) == FileFailure::kNone;
  CheckedPiece piece;
  uint64_t k;
  while (claimPiece(queue.schedule, k)) {
    PieceTally& tally = piece.tally;
    tally.assumedInUse = queue.assumedInUse.load(std::memory_order_relaxed);
    tally.complete = false;
    uint64_t limit;
    if (placePiece(*queue.file, queue.plan, k, tally, limit) && windowOpen)
      checkPiece(*run, *queue.file, limit, piece);
    handInPiece(queue.schedule, k, piece);
  }
  closeWindow(run->window);
}

// The threads of one check; stopped and joined however the check ends, a
// failure raised by the join included.
struct CheckThreads {
  CheckQueue& queue;
  std::vector<std::thread> threads;

  CheckThreads(CheckQueue& forQueue, int count) : queue(forQueue) {
    for (int i = 0; i < count; ++i) threads.emplace_back(checkPieces, std::ref(queue));
  }
  CheckThreads(const CheckThreads&) = delete;
  CheckThreads& operator=(const CheckThreads&) = delete;
  ~CheckThreads() {
    stopSchedule(queue.schedule);
    for (std::thread& thread : threads) thread.join();
  }
};

// Whether the piece's findings and state are what the one-pass check
// would have found from where the run stands, given that quilmar's join
// takes its tally: the run stands after a line end, as the piece guessed;
// the piece ends at a line's end or the data's end, so that nothing of it
// reaches into the next record; its window read; its texts never came
// near the end of the storage, whose peak the run then need not know;
// and the findings whose messages need the run's state (the sums before
// the piece, places in the text) are not among the ones shown.
bool piecePassesCheck(const CheckRun& run, const CheckedPiece& piece) {
  if (run.previousByte != '\n' || run.byteBeforePrevious != '\r') return false;
  if (!piece.atLineStart && !piece.tally.ended) return false;
  if (piece.windowFailed || piece.peakStorage >= kStorageNearFull) return false;
  for (FindingKind kind : {FindingKind::kShiftedRecord, FindingKind::kMinutesRounded}) {
    const int k = static_cast<int>(kind);
    if (piece.findings.kind[k].total != 0 && showsNext(run.findings, kind)) return false;
  }
  return true;
}

// A place in a piece, as a place in the file: the piece starts a line.
EditorPosition inFile(EditorPosition inPiece, uint64_t firstLine) {
  return {inPiece.line + firstLine - 1, inPiece.column};
}

// Takes the findings and the state of a piece whose tally has joined the
// table, which held `doorsBefore` doors before it.
void takePieceFindings(CheckRun& run, const CheckedPiece& piece, int doorsBefore) {
  const uint64_t firstLine = run.lines.line;
  for (int k = 0; k < kFindingKinds; ++k) {
    const FindingsOfKind& from = piece.findings.kind[k];
    FindingsOfKind& to = run.findings.kind[k];
    for (int i = 0; i < from.shownCount; ++i) {
      const Finding& finding = from.shown[i];
      if (to.shownCount < kPlacesShown)
        addFinding(run.findings, static_cast<FindingKind>(k), finding.offset,
                   inFile(finding.at, firstLine), finding.message);
      else
        countFinding(run.findings, static_cast<FindingKind>(k), inFile(finding.at, firstLine));
    }
    const uint64_t unshown = from.total - static_cast<uint64_t>(from.shownCount);
    if (unshown == 0) continue;
    if (to.total == static_cast<uint64_t>(to.shownCount))
      to.firstUnshown = inFile(from.firstUnshown, firstLine);
    to.total += unshown;
  }
  if (run.table.count != doorsBefore) {
    for (size_t i = 0; i < piece.tally.doors.size(); ++i) {
      const int slot = findDoor(run.table, piece.tally.doors[i].name);
      if (slot <= doorsBefore) continue;
      run.doorAt[slot - 1] = inFile(piece.doorAt[i], firstLine);
      run.doorOffset[slot - 1] = piece.doorOffset[i];
    }
    run.doorsNoted = run.table.count;
  }
  run.lines.line = firstLine + piece.lines.line - 1;
  run.lines.lineStart = piece.lines.lineStart;
  run.lines.offset = piece.tally.end;
  run.previousByte = piece.previousByte;
  run.byteBeforePrevious = piece.byteBeforePrevious;
  run.atLineStart = piece.atLineStart;
  run.inShift = piece.inShift;
  run.recordNumber += static_cast<int>(piece.tally.records);
}

// Checks the records after the first, from where the reader stands, as the
// one-pass check does, and leaves in run.readEnd where the reading ended.
// A large regular file is checked in pieces on every processor, as quilmar
// reads it (tallyLaterRecords): in file order, a piece is taken where
// quilmar's join takes its tally and the piece's findings are what the
// one-pass check finds there (piecePassesCheck); from any other piece on,
// the one-pass check reads on to the piece's stop.
void checkLaterRecords(CheckRun& run, const std::string& path) {
  PiecePlan plan;
  if (!planPieces(run.reader.fields, plan)) {
    checkInTurnBefore(run, kNoPieceLimit);
    run.readEnd = consumedBytes(run.reader.fields);
    return;
  }
  CheckQueue queue;
  queue.file = &run.reader.fields.file;
  queue.plan = plan;
  queue.blockBytes = run.reader.fields.blockBytes;
  queue.path = path;
  planSchedule(queue.schedule, plan.count, kPiecesAheadPerThread * static_cast<uint64_t>(plan.threads));
  queue.assumedInUse.store(assumedInUseAhead(), std::memory_order_relaxed);
  CheckThreads threads(queue, plan.threads);
  PieceJoinCounts& counts = lastPieceJoin();
  counts = PieceJoinCounts();
  counts.pieces = plan.count;

  // Where the records checked so far end, and where the one-pass reader
  // stands: it is moved only when a piece has to be checked in turn.
  uint64_t at = plan.first;
  uint64_t readerAt = at;
  bool ended = false;
  CheckedPiece piece;
  JoinScratch scratch;
  for (uint64_t k = 0; k < plan.count && !ended; ++k) {
    takePiece(queue.schedule, k, piece);
    const PieceTally& tally = piece.tally;
    const int doorsBefore = run.table.count;
    if (tally.complete && tally.start == at && piecePassesCheck(run, piece) &&
        joinPiece(tally, run.record, run.table, run.totals, scratch)) {
      takePieceFindings(run, piece, doorsBefore);
      at = tally.end;
      ended = tally.ended;
      ++counts.joined;
    } else if (at < tally.stop) {
      ++counts.reread;
      if (readerAt != at) restartInput(run.reader.fields, at);
      ended = checkInTurnBefore(run, tally.stop);
      at = readerAt = consumedBytes(run.reader.fields);
    }
    queue.assumedInUse.store(assumedInUseAhead(), std::memory_order_relaxed);
  }
  if (!ended) {
    // Only a file that grew while it was read has bytes past the last
    // piece; the one-pass check takes them as it would.
    if (readerAt != at) restartInput(run.reader.fields, at);
    checkInTurnBefore(run, kNoPieceLimit);
    at = consumedBytes(run.reader.fields);
  }
  run.readEnd = at;
}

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
                              size_t blockBytes) {
  CheckResult result;
  resetErrorState();
  resetTextStorage();
  openFiles() = OpenFiles();
  auto run = std::make_unique<CheckRun>();
  if (blockBytes != 0) run->reader.fields.blockBytes = blockBytes;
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
