#include "check/minutes_findings.h"

#include <charconv>
#include <cmath>

#include "check/finding_words.h"
#include "check/minutes_text.h"
#include "check/record_shift.h"
#include "companion_text.h"
#include "textio/number_scan.h"

namespace quilmar {

void noteMinutesText(CheckRun& run, std::string_view text, uint64_t offset, EditorPosition at,
                     double value) {
  FindingKind kind;
  switch (minutesForm(text)) {
    case MinutesForm::kWhole:
    case MinutesForm::kDecimal: return;
    case MinutesForm::kEmpty: kind = FindingKind::kMinutesEmpty; break;
    case MinutesForm::kQuoted: kind = FindingKind::kMinutesQuoted; break;
    default: kind = FindingKind::kMinutesNoNumber; break;
  }
  if (!showsNext(run.findings, kind)) {
    countFinding(run.findings, kind, at);
    return;
  }
  const std::string counted = "quilmar counts " + minutesValue(value) + " minutes";
  std::string message;
  if (kind == FindingKind::kMinutesEmpty)
    message = "empty minutes field: " + counted + "; write the minutes";
  else if (kind == FindingKind::kMinutesQuoted)
    message = "minutes in quotes, " + quotedText(withoutQuotes(text)) +
              ": a number field knows no quotes, and " + counted + "; remove the quotes";
  else
    message = "minutes field " + quotedText(text) + " is no plain number: " + counted +
              "; write the minutes as a number";
  addFinding(run.findings, kind, offset, at, std::move(message));
}

void afterMinutes(CheckRun& run, const FieldFacts& facts, bool first) {
  run.minutesAt = facts.firstAt;
  const double value = first ? run.record.wholeMinutes : run.record.minutes;
  if (facts.end == FieldEnd::kComma)
    noteCause(run, Cause{Cause::kSixthField, facts.endAt, facts.endOffset, kMinutesField, {}});
  // The minutes as written are told with the line they stand in (tellCause).
  if (facts.end == FieldEnd::kNextField)
    noteCause(run, Cause{Cause::kMinutesEndEarly, facts.endAt, facts.endOffset, kMinutesField,
                         minutesValue(value)});
  // In a record out of place, or one that moves the next, what stands in
  // the minutes field follows from the cause, which is told instead.
  if (run.inShift || run.recordCause.kind != Cause::kNone) return;
  // What quilmar's number scan read.
  const std::string_view text = lastFieldText(run.reader.fields);
  if (first && minutesForm(text) == MinutesForm::kDecimal) {
    const double written = scanNumber(text).value;
    if (written != value) {
      if (showsNext(run.findings, FindingKind::kMinutesRounded))
        addFinding(run.findings, FindingKind::kMinutesRounded, facts.first, facts.firstAt,
                   "minutes " + std::string(text) + " are not whole: quilmar rounds them to " +
                       minutesValue(value) + " as it reads the first record");
      else
        countFinding(run.findings, FindingKind::kMinutesRounded, facts.firstAt);
    }
  }
  noteMinutesText(run, text, facts.first, facts.firstAt, value);
}

}  // namespace quilmar
