// What the check finds in a tracking file, each at its place, with its
// severity and its code: a finding that repeats is kept at its first few
// places and then only counted, so that a huge file gives a screenful.
#ifndef QUILMAR_CHECK_FINDINGS_H_
#define QUILMAR_CHECK_FINDINGS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/line_count.h"

namespace quilmar {

/// How much a finding matters, least first.
enum class Severity {
  /// A harmless fact: the report says what the file says.
  kNote,
  /// The report is written from the records as they stand, but likely not
  /// as the file's owner means.
  kWarning,
  /// quilmar fails, or records are read out of place, so that the report
  /// does not say what the file says.
  kError,
};

/// One kind of finding for each thing the check tells; each has a code of
/// its own (findingInfo), never given to another kind.
enum class FindingKind : int {
  // What moves the records after it out of place: their cause, at the
  // byte that causes it, and the records moved, told once.
  kCrCrLf,
  kLoneLineFeed,
  kBlankLineField,
  kShortLine,
  kCommaInField,
  kSixthField,
  kMinutesEndEarly,
  kShiftedRecord,
  // The minutes of a record.
  kMinutesEmpty,
  kMinutesQuoted,
  kMinutesNoNumber,
  kMinutesRounded,
  // Door names as the table and the report keep them.
  kDoorCase,
  kDoorEndBlanks,
  kDoorSameInReport,
  kDoorCutCharacter,
  // Bytes, the file's end and quilmar's limits.
  kNulByte,
  kEmptyRecord,
  kEndMark,
  kFileEndsEarly,
  kNearLimit,
  kZeroTotal,
  // The name quilmar would be given.
  kNameNotGiven,
};
inline constexpr int kFindingKinds = static_cast<int>(FindingKind::kNameNotGiven) + 1;

/// What every finding of a kind shares.
struct FindingInfo {
  /// The stable code, "Q101": the manual tells what each means and how to
  /// mend it.
  std::string_view code;
  Severity severity;
  /// What the "and N more" line calls one of them and several.
  std::string_view one;
  std::string_view many;
};
const FindingInfo& findingInfo(FindingKind kind);

/// "error", "warning" or "note".
std::string_view severityName(Severity severity);

/// Places of one kind shown in full; further ones are counted.
inline constexpr int kPlacesShown = 3;

struct Finding {
  /// The file offset where it was found.
  uint64_t offset = 0;
  EditorPosition at;
  std::string message;
};

struct FindingsOfKind {
  Finding shown[kPlacesShown];
  int shownCount = 0;
  uint64_t total = 0;
  /// The place of the first finding not shown.
  EditorPosition firstUnshown;
};

struct Findings {
  FindingsOfKind kind[kFindingKinds];
};

/// Whether the next finding of `kind` would be shown in full.
inline bool showsNext(const Findings& findings, FindingKind kind) {
  return findings.kind[static_cast<int>(kind)].shownCount < kPlacesShown;
}

/// Whether the next finding of `kind` would only be counted, with no
/// place to keep: the first not shown is placed already.
inline bool countsOnly(const Findings& findings, FindingKind kind) {
  const FindingsOfKind& of = findings.kind[static_cast<int>(kind)];
  return of.total > static_cast<uint64_t>(of.shownCount);
}

/// Adds a finding of `kind` at `at`: the one place that decides whether a
/// finding is shown or only counted. While findings of its kind are still
/// shown it returns the finding, whose message the caller then writes;
/// after that it counts it and returns null, so that no message is
/// composed for nothing.
Finding* newFinding(Findings& findings, FindingKind kind, uint64_t offset, EditorPosition at);

/// `count` findings of `kind` where countsOnly holds, as newFinding
/// counts each, for a caller that counts them together.
void countFindings(Findings& findings, FindingKind kind, uint64_t count);

/// newFinding with its message.
void addFinding(Findings& findings, FindingKind kind, uint64_t offset, EditorPosition at,
                std::string message);

/// Adds the findings of a piece of the file, whose places count lines from
/// 1 at this file's line `firstLine`, as if they had been found here in
/// their turn.
void addPieceFindings(Findings& findings, const Findings& piece, uint64_t firstLine);

/// The gravest severity among the findings; kNote when there are none.
Severity worstSeverity(const Findings& findings);

/// A line of the check's output: a finding shown, or the count of the
/// findings of its kind not shown (`more`), at the first of them.
struct FindingLine {
  FindingKind kind;
  EditorPosition at;
  /// The finding's message; empty for a count.
  std::string_view message;
  uint64_t more = 0;
};

/// Every line in line order (and by kind at one place), the findings about
/// the file as a whole last.
std::vector<FindingLine> findingLines(const Findings& findings);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_FINDINGS_H_
