// What the check finds in a tracking file, each at its place, and how the
// findings are shown: a finding that repeats is shown at its first few
// places and then only counted, so that a huge file gives a screenful.
#ifndef QUILMAR_CHECK_FINDINGS_H_
#define QUILMAR_CHECK_FINDINGS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "check/line_count.h"

namespace quilmar {

enum class FindingKind : int {
  kLoneLineFeed,
  kNulByte,
  kBlankLineField,
  kShiftedRecord,
  kEmptyRecord,
  kMinutesEmpty,
  kMinutesQuoted,
  kMinutesNoNumber,
  kMinutesEndEarly,
  kMinutesRounded,
  kDoorCase,
  kDoorEndBlanks,
  kDoorSameInReport,
  kDoorCutCharacter,
  kEndMark,
  kFileEndsEarly,
  kNearLimit,
  kZeroTotal,
};
inline constexpr int kFindingKinds = static_cast<int>(FindingKind::kZeroTotal) + 1;

/// Places of one kind shown in full; further ones are counted.
inline constexpr int kPlacesShown = 3;

struct Finding {
  /// The file offset, for the order in which findings are shown.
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

/// Whether the next finding of `kind` is shown in full, so that its
/// message is worth composing.
inline bool showsNext(const Findings& findings, FindingKind kind) {
  return findings.kind[static_cast<int>(kind)].shownCount < kPlacesShown;
}

/// Adds a finding; its message is kept only while findings of its kind
/// are still shown.
void addFinding(Findings& findings, FindingKind kind, uint64_t offset, EditorPosition at,
                std::string message);

/// Adds a finding that is not shown (showsNext was false).
void countFinding(Findings& findings, FindingKind kind, EditorPosition at);

bool anyFinding(const Findings& findings);

/// The findings as lines, each "FILE:LINE:COLUMN: message" (or "FILE:
/// message" for one about the whole file): the ones shown in file order,
/// then for each kind with more of them one line at the first place not
/// shown, counting them.
std::string formatFindings(std::string_view fileName, const Findings& findings);

/// "FILE:LINE:COLUMN: " or "FILE: " for no place.
std::string placePrefix(std::string_view fileName, EditorPosition at);

/// A count with a comma between groups of three digits: 1,204.
std::string withThousands(uint64_t number);

/// `text` in double quotes, with control bytes and the quote spelled out
/// (\r, \n, \t, \", \xHH) and cut after `longest` bytes with "...".
std::string quoted(std::string_view text, size_t longest = 40);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_FINDINGS_H_
