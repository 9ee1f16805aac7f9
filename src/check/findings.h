// What the check finds in a tracking file, each at its place, with its
// severity and its code: a finding that repeats is kept at its first few
// places and then only counted, so that a huge file gives a screenful.
#ifndef QUILMAR_CHECK_FINDINGS_H_
#define QUILMAR_CHECK_FINDINGS_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "check/line_count.h"

namespace quilmar {

/// How much a finding matters, least first, by what the report shows.
enum class Severity {
  /// A fact that changes nothing in the report.
  kNote,
  /// The report is written from the records as they stand, but shows
  /// something the file's owner may not expect.
  kWarning,
  /// quilmar fails, or the report says what the file does not.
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
  kOtherSeparator,
  kQuoteInQuotes,
  kJoinedRecords,
  // The minutes of a record.
  kMinutesEmpty,
  kMinutesQuoted,
  kMinutesNoNumber,
  kMinutesRounded,
  kMinutesPastLimit,
  kMinutesNegative,
  // Door names as the table and the report keep them.
  kDoorCase,
  kDoorEndBlanks,
  kDoorSameInReport,
  kDoorCutCharacter,
  kDoorPastLimit,
  // Bytes, the file's end and quilmar's limits.
  kNulByte,
  kEmptyRecord,
  kEndMark,
  kFileEndsEarly,
  kNearLimit,
  kZeroTotal,
  kUtf16,
  kUtf8Mark,
  kHeaderRow,
  kNulPadding,
  kStorageRunsOut,
  kNulDiscarded,
  // The name quilmar would be given.
  kNameNotGiven,
};
inline constexpr int kFindingKinds = static_cast<int>(FindingKind::kNameNotGiven) + 1;

/// A set of kinds, one bit each.
using FindingKinds = uint64_t;
static_assert(kFindingKinds <= 64);
inline constexpr FindingKinds kindsOf(std::initializer_list<FindingKind> kinds) {
  FindingKinds set = 0;
  for (const FindingKind kind : kinds) set |= FindingKinds{1} << static_cast<int>(kind);
  return set;
}
/// What moves records out of place, and the records moved.
inline constexpr FindingKinds kRecordsMovedKinds =
    kindsOf({FindingKind::kCrCrLf, FindingKind::kLoneLineFeed, FindingKind::kBlankLineField,
             FindingKind::kShortLine, FindingKind::kCommaInField, FindingKind::kSixthField,
             FindingKind::kMinutesEndEarly, FindingKind::kShiftedRecord});
/// What a record's minutes show.
inline constexpr FindingKinds kMinutesKinds =
    kindsOf({FindingKind::kMinutesEmpty, FindingKind::kMinutesQuoted, FindingKind::kMinutesNoNumber,
             FindingKind::kMinutesRounded, FindingKind::kMinutesNegative});
/// What the door names show.
inline constexpr FindingKinds kDoorNameKinds =
    kindsOf({FindingKind::kDoorCase, FindingKind::kDoorEndBlanks, FindingKind::kDoorSameInReport,
             FindingKind::kDoorCutCharacter});
/// Every finding at a place in the records: all but the file's own
/// encoding, its first line, and the names quilmar is given.
inline constexpr FindingKinds kEveryRecordKind =
    ((FindingKinds{1} << kFindingKinds) - 1) &
    ~kindsOf({FindingKind::kUtf16, FindingKind::kUtf8Mark, FindingKind::kHeaderRow,
              FindingKind::kOtherSeparator, FindingKind::kNameNotGiven});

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
  /// The findings of other kinds that follow from one of this kind, which
  /// are counted here instead of being told (Cover).
  uint64_t covered = 0;
};

/// What a cause already told covers: findings of `kinds` at offsets in
/// [from, to) follow from it, and are counted under it (by `by`) rather
/// than told as causes of their own. A cover is set before the findings
/// it covers are found.
struct Cover {
  FindingKind by;
  FindingKinds kinds = 0;
  uint64_t from = 0;
  uint64_t to = UINT64_MAX;
};

/// The covers one check keeps at most: the file's own, and the latest of
/// the ones inside a line.
inline constexpr size_t kCoversKept = 16;

struct Findings {
  FindingsOfKind kind[kFindingKinds];
  std::vector<Cover> covers;
  /// Line ends that are CR CR LF, and line feeds that are no line end, in
  /// the bytes the check looked at: one conversion mends them all, so the
  /// first is told with their count (noteLineEndCounts).
  uint64_t crCrLfLineEnds = 0;
  uint64_t loneLineFeeds = 0;
};

/// Adds a cover (see Cover); the oldest one inside the file gives way
/// when kCoversKept are kept.
void coverFindings(Findings& findings, const Cover& cover);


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
/// composed for nothing. A finding that a cause already told covers is
/// counted under that cause, and null returned.
Finding* newFinding(Findings& findings, FindingKind kind, uint64_t offset, EditorPosition at);

/// `count` findings of `kind` where countsOnly holds, as newFinding
/// counts each, for a caller that counts them together.
void countFindings(Findings& findings, FindingKind kind, uint64_t count);

/// newFinding with its message.
void addFinding(Findings& findings, FindingKind kind, uint64_t offset, EditorPosition at,
                std::string message);

/// Adds the findings of a piece of the file, which starts at `pieceStart`
/// and whose places count lines from 1 at this file's line `firstLine`, as
/// if they had been found here in their turn.
void addPieceFindings(Findings& findings, const Findings& piece, uint64_t pieceStart,
                      uint64_t firstLine);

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
