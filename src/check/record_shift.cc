#include "check/record_shift.h"

#include <string>

#include "check/finding_words.h"
#include "check/line_shape.h"
#include "companion_text.h"
#include "platform/native_conventions.h"

namespace quilmar {

namespace {

// The mark of a finding from a line read on its own.
constexpr std::string_view kLineAlone = "read on its own, this line: ";

void add(CheckRun& run, FindingKind kind, uint64_t offset, EditorPosition at,
         const std::string& message) {
  if (showsNext(run.findings, kind))
    addFinding(run.findings, kind, offset, at, message);
  else
    countFinding(run.findings, kind, at);
}

std::string fieldName(int field) { return std::string(kFieldNames[field]); }

std::string fieldsText(int fields) {
  return std::to_string(fields) + (fields == 1 ? " field" : " fields");
}

// What a comma too many, a sixth field or a short line do, and the fix.
std::string commaMessage(const LineShape& shape) {
  if (shape.field == kMinutesField)
    return "decimal comma in the minutes " + quotedText(shape.text) +
           ": quilmar ends the field at it and reads the rest as the next record's date; "
           "write the minutes with a point";
  return "comma in the " + fieldName(shape.field) + " " + quotedText(shape.text) +
         ": quilmar ends the field at it and reads the record's further fields out of place; "
         "put the " + fieldName(shape.field) + " in quotes";
}

std::string extraFieldMessage(std::string_view text) {
  return "sixth field " + quotedText(text) +
         ": a record has five, so quilmar reads it as the next record's date; remove it, or "
         "put the field that holds the comma in quotes";
}

std::string shortLineMessage(int fields) {
  return "only " + fieldsText(fields) +
         " on this line: quilmar takes the rest of the record from the next line; add the "
         "missing fields";
}

// The cause of a record that moves the next, told at its byte.
void tellCause(CheckRun& run) {
  Cause cause = run.recordCause;
  const LineShape line = run.recordStartsLine ? lineShape(run.recordLine) : LineShape{};
  const bool ofOneByte = cause.kind == Cause::kBlankLine || cause.kind == Cause::kCrCrLf ||
                         cause.kind == Cause::kLineFeed;
  // A comma too many shows in the line as a whole, whatever it made the
  // minutes look like.
  if (!ofOneByte && (line.fault == LineShape::kCommaInField || line.fault == LineShape::kExtraField)) {
    cause.kind = line.fault == LineShape::kCommaInField ? Cause::kCommaInField : Cause::kSixthField;
    cause.offset = run.recordStart + line.column;
    cause.at = EditorPosition{run.recordAt.line, run.recordAt.column + line.column};
  }
  FindingKind kind = FindingKind::kShortLine;
  std::string message;
  switch (cause.kind) {
    case Cause::kBlankLine:
      kind = FindingKind::kBlankLineField;
      message = "blank line: quilmar reads it as the " + fieldName(cause.field) +
                " of a record, and the record's further fields out of place; delete it";
      break;
    case Cause::kCrCrLf:
      kind = FindingKind::kCrCrLf;
      message = "stray carriage return before the line end (CR CR LF, as in a file converted "
                "to CR LF twice): quilmar reads it as an empty " + fieldName(cause.field) +
                "; make the line ends CR LF: " + std::string(lineEndConversion());
      break;
    case Cause::kLineFeed:
      kind = FindingKind::kLoneLineFeed;
      message = "line feed without a carriage return: no line end for quilmar, which reads the "
                "next line on in the same field; convert the line ends to CR LF: " +
                std::string(lineEndConversion());
      break;
    case Cause::kCommaInField:
      kind = FindingKind::kCommaInField;
      message = commaMessage(line);
      break;
    case Cause::kSixthField:
      kind = FindingKind::kSixthField;
      message = extraFieldMessage(line.fault == LineShape::kExtraField ? line.text : "");
      break;
    case Cause::kMinutesEndEarly:
      kind = FindingKind::kMinutesEndEarly;
      message = "minutes " + quotedText(cause.text) + " end at the blank: quilmar counts " +
                cause.value + " and reads the rest as the next field; write the number alone";
      break;
    case Cause::kShortLine:
      message = shortLineMessage(cause.field + 1);
      break;
    case Cause::kNone:
      // Nothing in the record's bytes told why: the place is where it ends.
      cause.offset = run.lines.offset;
      cause.at = positionOf(run.lines, run.lines.offset);
      message = "the record ends inside this line: quilmar reads the records after it out of "
                "place; give the line five fields";
      break;
  }
  add(run, kind, cause.offset, cause.at, message);
}

// The records out of place, told at the first of them, once they end.
void tellShift(CheckRun& run, bool toTheEnd) {
  if (!showsNext(run.findings, FindingKind::kShiftedRecord)) {
    countFinding(run.findings, FindingKind::kShiftedRecord, run.shiftAt);
    return;
  }
  const uint64_t records = run.shiftRecords;
  const uint64_t lastLine = run.previousByte == '\n' ? run.lines.line - 1 : run.lines.line;
  std::string message =
      countOf(static_cast<int64_t>(records), "record", "records") + " out of place from here";
  message += toTheEnd ? " to the end of the file" : " to line " + withThousands(static_cast<int64_t>(lastLine));
  message += ": each starts inside a line, so quilmar takes its fields for other fields and the "
             "report does not say what the file says; mend the cause above";
  addFinding(run.findings, FindingKind::kShiftedRecord, run.shiftStart, run.shiftAt, message);
}

}  // namespace

void noteCause(CheckRun& run, Cause cause) {
  if (run.recordCause.kind == Cause::kNone) run.recordCause = std::move(cause);
}

void noteRecordLine(CheckRun& run) {
  run.recordStartsLine = run.atLineStart && !run.inShift;
  if (!run.recordStartsLine) return;
  const std::string_view bytes = windowBytes(run.window, run.recordStart, FileWindow::kLongestView);
  run.recordLine.assign(bytes.substr(0, bytes.find('\n')));
}

void startRecordShift(CheckRun& run) {
  if (run.atLineStart) return;
  if (!run.inShift) {
    run.inShift = true;
    run.shiftStart = run.recordStart;
    run.shiftAt = run.recordAt;
    run.shiftRecords = 0;
  }
  ++run.shiftRecords;
}

void endRecordShift(CheckRun& run) {
  if (!run.atLineStart && !run.inShift) tellCause(run);
  if (run.atLineStart && run.inShift) {
    tellShift(run, false);
    run.inShift = false;
  }
}

void endShiftAtFailure(CheckRun& run) {
  if (run.inShift) tellShift(run, true);
  run.inShift = false;
}

void readLineAlone(CheckRun& run, uint64_t lineStart) {
  std::string_view line = windowBytes(run.window, lineStart, FileWindow::kLongestView);
  if (line.empty()) return;  // no line: the data ended
  line = line.substr(0, line.find_first_of(std::string_view("\n\x1a", 2)));
  const LineShape shape = lineShape(line);
  const EditorPosition at{run.lines.line, 1 + shape.column};
  const uint64_t offset = lineStart + shape.column;
  const std::string mark(kLineAlone);
  switch (shape.fault) {
    case LineShape::kNone:
      return;
    case LineShape::kBlank:
      add(run, FindingKind::kBlankLineField, offset, at, mark + "blank; delete it");
      return;
    case LineShape::kFewFields:
      add(run, FindingKind::kShortLine, offset, at, mark + shortLineMessage(shape.fields));
      return;
    case LineShape::kCommaInField:
      add(run, FindingKind::kCommaInField, offset, at, mark + commaMessage(shape));
      return;
    case LineShape::kExtraField:
      add(run, FindingKind::kSixthField, offset, at, mark + extraFieldMessage(shape.text));
      return;
    case LineShape::kMinutesQuoted:
      add(run, FindingKind::kMinutesQuoted, offset, at,
          mark + "minutes in quotes, " +
              quotedText(withoutQuotes(shape.text)) +
              ": a number field knows no quotes; remove them");
      return;
    case LineShape::kMinutesEmpty:
      add(run, FindingKind::kMinutesEmpty, offset, at, mark + "no minutes; write them");
      return;
    case LineShape::kMinutesNoNumber:
      add(run, FindingKind::kMinutesNoNumber, offset, at,
          mark + "minutes " + quotedText(shape.text) + " are no plain number; write them as one");
      return;
  }
}

}  // namespace quilmar
