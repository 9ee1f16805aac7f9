#include "check/minutes_findings.h"

#include <string>

#include "check/comma_number.h"
#include "check/finding_words.h"
#include "check/joined_records.h"
#include "check/line_shape.h"
#include "check/minutes_text.h"
#include "check/record_shift.h"
#include "companion_text.h"
#include "platform/native_conventions.h"
#include "report/door_table.h"
#include "report/percentage.h"
#include "report/report_writer.h"
#include "textio/file_window.h"
#include "textio/rendering.h"
#include "textio/number_scan.h"

namespace quilmar {

void noteMinutesForm(CheckRun& run, MinutesForm form, std::string_view text, uint64_t offset,
                     EditorPosition at, double value) {
  const FindingKind kind = form == MinutesForm::kEmpty    ? FindingKind::kMinutesEmpty
                           : form == MinutesForm::kQuoted ? FindingKind::kMinutesQuoted
                                                          : FindingKind::kMinutesNoNumber;
  Finding* shown = newFinding(run.findings, kind, offset, at);
  if (shown == nullptr) return;
  const std::string counted = "quilmar counts " + minutesValue(value) + " minutes";
  if (kind == FindingKind::kMinutesEmpty)
    shown->message = "empty minutes field: " + counted + "; write the minutes";
  else if (kind == FindingKind::kMinutesQuoted)
    shown->message = "minutes in quotes, " + quotedText(withoutQuotes(text)) +
                     ": a number field knows no quotes, and " + counted + "; remove the quotes";
  else
    shown->message = "minutes field " + quotedText(text) + " is no plain number: " + counted +
                     "; write the minutes as a number";
}

namespace {

// Bytes looked at for the minutes as written: more than any message shows.
constexpr size_t kWrittenBytes = 64;

// What the next record's date right after the minutes makes of the rest
// of the line follows from the missing line end.
constexpr FindingKinds kJoinedCovers = kRecordsMovedKinds | kMinutesKinds;

// The minutes as written from their first byte, `written`, when the next
// record's date follows them on the same line: told at that date's first
// byte. True when told.
bool noteJoinedRecords(CheckRun& run, const FieldFacts& facts, std::string_view written,
                       double value) {
  const std::string_view minutes = firstField(written);
  const std::string_view date = firstField(windowBytes(run.window, run.current.start, kWrittenBytes));
  const size_t joined = joinedRecordStart(minutes, date);
  if (joined == std::string_view::npos) return false;
  const uint64_t skipped = static_cast<uint64_t>(minutes.data() - written.data()) + joined;
  const uint64_t offset = facts.first + skipped;
  const EditorPosition at{facts.firstAt.line, facts.firstAt.column + skipped};
  if (Finding* shown = newFinding(run.findings, FindingKind::kJoinedRecords, offset, at))
    shown->message = "line end missing after the minutes " + quotedText(minutes.substr(0, joined)) +
                     ": the next record starts here, on the same line, so that quilmar counts " +
                     minutesValue(value) + " minutes and reads the fields after them out of place; "
                     "put a CR LF before it: " + lineEndInsertion(offset, at.line, at.column);
  const size_t lineEnd = written.find('\n');
  coverFindings(run.findings,
                Cover{FindingKind::kJoinedRecords, kJoinedCovers, facts.first,
                      facts.first + (lineEnd == std::string_view::npos ? written.size() : lineEnd + 1)});
  return true;
}

// The number that the comma ending the minutes stands in, as written
// (`written` from their first byte): in quotes, to the closing one; else
// its sign, digits, commas and point. Empty when the comma is in none.
std::string_view numberAroundComma(std::string_view written) {
  std::string_view number;
  if (written.starts_with('"')) {
    const size_t closing = written.find('"', 1);
    if (closing == std::string_view::npos) return {};
    number = written.substr(0, closing + 1);
  } else {
    number = written.substr(0, written.find_first_not_of("+-0123456789,."));
  }
  return number.find(',') == std::string_view::npos ? std::string_view() : number;
}

}  // namespace

void afterMinutes(CheckRun& run, const FieldFacts& facts, bool first) {
  run.current.minutesAt = facts.firstAt;
  const double value = first ? run.record.wholeMinutes : run.record.minutes;
  // In a record in place: what ends the minutes early, as their owner
  // wrote them, from their first byte to the line's end.
  const bool inPlace = !run.cursor.inShift && run.current.cause.kind == Cause::kNone;
  if (inPlace && (facts.end == FieldEnd::kComma || facts.end == FieldEnd::kNextField)) {
    const std::string_view written = windowBytes(run.window, facts.first, kWrittenBytes);
    const std::string_view number = numberAroundComma(written);
    if (noteJoinedRecords(run, facts, written, value)) {
    } else if (facts.end == FieldEnd::kComma && !number.empty() &&
               commaNumber(number.starts_with('"') ? withoutQuotes(number) : number)) {
      noteCause(run, Cause{Cause::kCommaInMinutes, facts.endAt, facts.endOffset, kMinutesField,
                           std::string(number), minutesValue(value)});
    }
  }
  if (facts.end == FieldEnd::kComma)
    noteCause(run, Cause{Cause::kSixthField, facts.endAt, facts.endOffset, kMinutesField, {}, {}});
  // The minutes as written: the field their owner wrote from their first
  // byte on.
  if (facts.end == FieldEnd::kNextField)
    noteCause(run, Cause{Cause::kMinutesEndEarly, facts.endAt, facts.endOffset, kMinutesField,
                         std::string(firstField(windowBytes(run.window, facts.first, kWrittenBytes))),
                         minutesValue(value)});
  // In a record out of place, or one that moves the next, what stands in
  // the minutes field follows from the cause, which is told instead.
  if (run.cursor.inShift || run.current.cause.kind != Cause::kNone) return;
  // What quilmar's number scan read.
  const std::string_view text = lastFieldText(run.reader.fields);
  if (first && minutesForm(text) == MinutesForm::kDecimal && scanNumber(text).value != value) {
    if (Finding* shown =
            newFinding(run.findings, FindingKind::kMinutesRounded, facts.first, facts.firstAt))
      shown->message = "minutes " + std::string(text) + " are not whole: quilmar rounds them to " +
                       minutesValue(value) + " as it reads the first record";
  }
  noteMinutesText(run, text, facts.first, facts.firstAt, value);
  if (value < 0) {
    // Its door and its minutes, for the message once the table is complete.
    FindingsOfKind& negative = run.findings.kind[static_cast<int>(FindingKind::kMinutesNegative)];
    if (newFinding(run.findings, FindingKind::kMinutesNegative, facts.first, facts.firstAt))
      run.negative[negative.shownCount - 1] = NegativeMinutes{std::string(run.record.doorName()), value};
  }
}

void tellNegativeMinutes(CheckRun& run, bool reportWritten) {
  FindingsOfKind& negative = run.findings.kind[static_cast<int>(FindingKind::kMinutesNegative)];
  for (int i = 0; i < negative.shownCount; ++i) {
    const NegativeMinutes& minutes = run.negative[i];
    std::string message = "negative minutes " + minutesValue(minutes.minutes) +
                          ", as from a clock set back: quilmar adds them to the minutes of " +
                          quotedText(minutes.door);
    const int slot = findDoor(run.table, minutes.door);
    if (reportWritten && slot != 0) {
      const int32_t door = run.table.minutes[slot - 1];
      const int32_t total = run.totals.totalMinutes;
      std::string share = formatUsing(kShareTemplate, percentage(door, total));
      share.erase(0, share.find_first_not_of(' '));
      message += ", and the report shows the door with " + withThousands(door) + " minutes, " +
                 share + " % of a total of " + withThousands(total);
    }
    negative.shown[i].message = message + "; correct the record";
  }
}

}  // namespace quilmar
