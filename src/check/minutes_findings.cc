#include "check/minutes_findings.h"

#include <string>

#include "check/finding_words.h"
#include "check/minutes_text.h"
#include "check/line_shape.h"
#include "check/record_shift.h"
#include "companion_text.h"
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

}  // namespace

void afterMinutes(CheckRun& run, const FieldFacts& facts, bool first) {
  run.current.minutesAt = facts.firstAt;
  const double value = first ? run.record.wholeMinutes : run.record.minutes;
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
}

}  // namespace quilmar
