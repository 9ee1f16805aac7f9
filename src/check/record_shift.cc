#include "check/record_shift.h"

#include <optional>
#include <string>

#include "check/comma_number.h"
#include "check/finding_words.h"
#include "check/line_shape.h"
#include "companion_text.h"
#include "platform/native_conventions.h"

namespace quilmar {

namespace {

// The mark of a finding from a line read on its own.
constexpr std::string_view kLineAlone = "read on its own, this line: ";

std::string fieldName(int field) { return std::string(kFieldNames[field]); }

std::string fieldsText(int fields) {
  return std::to_string(fields) + (fields == 1 ? " field" : " fields");
}

// The fix of a line end.
constexpr std::string_view kLineEndFix = "; make the line ends CR LF: ";

// A comma inside the number `written`, the minutes as their owner wrote
// them (in quotes or not): a thousands separator or a decimal comma, told
// apart where the digits allow.
std::string commaInMinutesMessage(std::string_view written) {
  const bool quoted = written.starts_with('"');
  const std::string_view number = quoted ? withoutQuotes(written) : written;
  const std::optional<CommaNumber> reading = commaNumber(number);
  const std::string ends = quotedText(number) +
                           ": a number field knows no commas" + (quoted ? " and no quotes" : "") +
                           ", so quilmar ends the minutes at this comma and reads the rest as the "
                           "next record's date; write ";
  const std::string unquoted = quoted ? ", without the quotes" : "";
  if (!reading) return "comma in the minutes " + ends + "the minutes as a number" + unquoted;
  switch (reading->reading) {
    case CommaReading::kThousands:
      return "thousands separator in the minutes " + ends + reading->asThousands + unquoted;
    case CommaReading::kDecimalComma:
      return "decimal comma in the minutes " + ends + reading->asDecimal + unquoted;
    case CommaReading::kEither: break;
  }
  return "comma in the minutes " + quotedText(number) +
         ", a thousands separator or a decimal comma (the digits fit both): a number field knows "
         "no commas" + (quoted ? " and no quotes" : "") +
         ", so quilmar ends the minutes at this comma and reads the rest as the next record's "
         "date; write " + reading->asThousands + " or " + reading->asDecimal + ", whichever is meant" +
         unquoted;
}

// What a comma too many, a sixth field or a short line do, and the fix.
std::string commaMessage(const LineShape& shape) {
  if (shape.field == kMinutesField) return commaInMinutesMessage(shape.text);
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

// The finding kind of a cause.
FindingKind causeKind(Cause::Kind kind) {
  switch (kind) {
    case Cause::kBlankLine: return FindingKind::kBlankLineField;
    case Cause::kCrCrLf: return FindingKind::kCrCrLf;
    case Cause::kLineFeed: return FindingKind::kLoneLineFeed;
    case Cause::kCommaInField: return FindingKind::kCommaInField;
    case Cause::kSixthField: return FindingKind::kSixthField;
    case Cause::kMinutesEndEarly: return FindingKind::kMinutesEndEarly;
    case Cause::kCommaInMinutes: return FindingKind::kCommaInField;
    case Cause::kShortLine:
    case Cause::kNone: break;
  }
  return FindingKind::kShortLine;
}

// What a cause does, and its fix; `line` is the shape of the record's line.
std::string causeMessage(const Cause& cause, const LineShape& line) {
  switch (cause.kind) {
    case Cause::kBlankLine:
      return "blank line: quilmar reads it as the " + fieldName(cause.field) +
             " of a record, and the record's further fields out of place; delete it";
    case Cause::kCrCrLf:
      return "stray carriage return before the line end (CR CR LF, as in a file converted "
             "to CR LF twice): quilmar reads it as an empty " + fieldName(cause.field) +
             std::string(kLineEndFix) + std::string(lineEndConversion());
    case Cause::kLineFeed:
      return "line feed without a carriage return: no line end for quilmar, which reads the "
             "next line on in the same field" + std::string(kLineEndFix) +
             std::string(lineEndConversion());
    case Cause::kCommaInMinutes:
      return commaInMinutesMessage(cause.text);
    case Cause::kCommaInField:
      return commaMessage(line);
    case Cause::kSixthField:
      return extraFieldMessage(line.fault == LineShape::kExtraField ? line.text : "");
    case Cause::kMinutesEndEarly:
      return "minutes " + quotedText(cause.text) + " end at the blank: quilmar counts " +
             cause.value + " and reads the rest as the next field; write the number alone";
    case Cause::kShortLine:
      return shortLineMessage(cause.field + 1);
    case Cause::kNone:
      break;
  }
  return "the record ends inside this line: quilmar reads the records after it out of "
         "place; give the line five fields";
}

// The cause of a record that moves the next, told at its byte.
void tellCause(CheckRun& run) {
  const RecordInCheck& record = run.current;
  Cause cause = record.cause;
  // The record started its line in place, or it would be out of place: its
  // line as its owner wrote it, which the window keeps from its start.
  const LineShape line =
      lineShape(windowBytes(run.window, record.start, FileWindow::kLongestView));
  const bool ofOneByte = cause.kind == Cause::kBlankLine || cause.kind == Cause::kCrCrLf ||
                         cause.kind == Cause::kLineFeed;
  // A comma too many shows in the line as a whole, whatever it made the
  // minutes look like.
  if (!ofOneByte && (line.fault == LineShape::kCommaInField || line.fault == LineShape::kExtraField)) {
    cause.kind = line.fault == LineShape::kCommaInField ? Cause::kCommaInField : Cause::kSixthField;
    cause.offset = record.start + line.column;
    cause.at = EditorPosition{record.at.line, record.at.column + line.column};
  }
  if (cause.kind == Cause::kNone) {
    // Nothing in the record's bytes told why: the place is where it ends.
    cause.offset = run.cursor.lines.offset;
    cause.at = positionOf(run.cursor.lines, run.cursor.lines.offset);
  }
  const FindingKind kind = causeKind(cause.kind);
  if (Finding* shown = newFinding(run.findings, kind, cause.offset, cause.at)) {
    shown->message = causeMessage(cause, line);
    // One conversion mends every line end of the kind: the first is told,
    // with their count (noteLineEndCounts), and the others are counted
    // under it.
    if (kind == FindingKind::kCrCrLf || kind == FindingKind::kLoneLineFeed)
      coverFindings(run.findings, Cover{kind, kindsOf({kind}), cause.offset + 1});
  }
}

// The records out of place, told at the first of them, once they end.
void tellShift(CheckRun& run, bool toTheEnd) {
  const RecordsOutOfPlace& shift = run.shift;
  Finding* shown = newFinding(run.findings, FindingKind::kShiftedRecord, shift.start, shift.at);
  if (shown == nullptr) return;
  const LineCount& lines = run.cursor.lines;
  const uint64_t lastLine = run.cursor.previousByte == '\n' ? lines.line - 1 : lines.line;
  shown->message = countOf(static_cast<int64_t>(shift.records), "record", "records") +
                   " out of place from here" +
                   (toTheEnd ? " to the end of the file"
                             : " to line " + withThousands(static_cast<int64_t>(lastLine))) +
                   ": each starts inside a line, so quilmar takes its fields for other fields "
                   "and the report does not say what the file says; mend the cause above";
}

}  // namespace

void noteCause(CheckRun& run, Cause cause) {
  if (run.current.cause.kind == Cause::kNone) run.current.cause = std::move(cause);
}

void startRecordShift(CheckRun& run) {
  CheckCursor& cursor = run.cursor;
  if (!cursor.inShift) {
    cursor.inShift = true;
    run.shift = RecordsOutOfPlace{run.current.start, run.current.at, 0};
  }
  ++run.shift.records;
}

void endRecordShift(CheckRun& run) {
  CheckCursor& cursor = run.cursor;
  if (!cursor.atLineStart && !cursor.inShift) tellCause(run);
  if (cursor.atLineStart && cursor.inShift) {
    tellShift(run, false);
    cursor.inShift = false;
  }
}

void noteLineEndCounts(CheckRun& run) {
  // Every line feed counted ends a line.
  const uint64_t lineFeeds = run.cursor.lines.line - 1;
  const auto tell = [&](FindingKind kind, uint64_t count) {
    FindingsOfKind& of = run.findings.kind[static_cast<int>(kind)];
    if (of.shownCount == 0 || count == 0) return;
    std::string& message = of.shown[0].message;
    const size_t fix = message.find(kLineEndFix);
    if (fix == std::string::npos) return;
    const std::string lines = count >= lineFeeds
                                  ? "every one of the file's " + withThousands(static_cast<int64_t>(count)) +
                                        (count == 1 ? " line ends so" : " lines ends so")
                                  : countOf(static_cast<int64_t>(count), "line", "lines") + " of the file's " +
                                        withThousands(static_cast<int64_t>(lineFeeds)) +
                                        (count == 1 ? " ends so" : " end so");
    message.insert(fix, "; " + lines);
  };
  tell(FindingKind::kCrCrLf, run.findings.crCrLfLineEnds);
  tell(FindingKind::kLoneLineFeed, run.findings.loneLineFeeds);
}

void endShiftAtFailure(CheckRun& run) {
  if (run.cursor.inShift) tellShift(run, true);
  run.cursor.inShift = false;
}

void readLineAlone(CheckRun& run, uint64_t lineStart) {
  std::string_view line = windowBytes(run.window, lineStart, FileWindow::kLongestView);
  if (line.empty()) return;  // no line: the data ended
  // Its line feed ends it, as it ends an editor's line, or the end of the
  // data.
  constexpr char kLineStops[] = {'\n', static_cast<char>(kEndOfFileMark)};
  line = line.substr(0, line.find_first_of(std::string_view(kLineStops, 2)));
  const LineShape shape = lineShape(line);
  if (shape.fault == LineShape::kNone) return;
  FindingKind kind = FindingKind::kShortLine;
  switch (shape.fault) {
    case LineShape::kNone:
    case LineShape::kFewFields: break;
    case LineShape::kBlank: kind = FindingKind::kBlankLineField; break;
    case LineShape::kCommaInField: kind = FindingKind::kCommaInField; break;
    case LineShape::kExtraField: kind = FindingKind::kSixthField; break;
    case LineShape::kMinutesQuoted: kind = FindingKind::kMinutesQuoted; break;
    case LineShape::kMinutesEmpty: kind = FindingKind::kMinutesEmpty; break;
    case LineShape::kMinutesNoNumber: kind = FindingKind::kMinutesNoNumber; break;
  }
  Finding* shown = newFinding(run.findings, kind, lineStart + shape.column,
                              EditorPosition{run.cursor.lines.line, 1 + shape.column});
  if (shown == nullptr) return;
  std::string message(kLineAlone);
  switch (shape.fault) {
    case LineShape::kNone: break;
    case LineShape::kBlank: message += "blank; delete it"; break;
    case LineShape::kFewFields: message += shortLineMessage(shape.fields); break;
    case LineShape::kCommaInField: message += commaMessage(shape); break;
    case LineShape::kExtraField: message += extraFieldMessage(shape.text); break;
    case LineShape::kMinutesQuoted:
      message += "minutes in quotes, " + quotedText(withoutQuotes(shape.text)) +
                 ": a number field knows no quotes; remove them";
      break;
    case LineShape::kMinutesEmpty: message += "no minutes; write them"; break;
    case LineShape::kMinutesNoNumber:
      message += "minutes " + quotedText(shape.text) + " are no plain number; write them as one";
      break;
  }
  shown->message = std::move(message);
}

}  // namespace quilmar
