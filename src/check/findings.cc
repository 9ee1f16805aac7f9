/*
 * Gathers findings by kind, keeping the first few with place and message and the rest as a count,
 * and turns them into sorted output lines. A finding with a place goes through newFinding, which
 * first asks the covers whether an earlier cause accounts for it, so a cover has to be added
 * before the findings it is meant to absorb. Pieces checked on their own are merged by replaying
 * their shown findings through the same gate and then adding their counts. Since the first to
 * arrive are the ones shown, pieces have to be added in file order.
 */
#include "check/findings.h"

#include <algorithm>

namespace quilmar {

namespace {

// By FindingKind. A code, once given, stays with its kind.
constexpr FindingInfo kInfo[kFindingKinds] = {
    {"Q101", Severity::kError, "line end CR CR LF", "line ends CR CR LF"},
    {"Q102", Severity::kError, "line feed without a carriage return",
     "line feeds without a carriage return"},
    {"Q103", Severity::kError, "blank line read as a field", "blank lines read as a field"},
    {"Q104", Severity::kError, "line with too few fields", "lines with too few fields"},
    {"Q105", Severity::kError, "comma inside a field", "commas inside a field"},
    {"Q106", Severity::kError, "sixth field", "sixth fields"},
    {"Q107", Severity::kError, "minutes field that ends at a blank",
     "minutes fields that end at a blank"},
    {"Q108", Severity::kError, "run of records out of place", "runs of records out of place"},
    {"Q109", Severity::kError, "other separator", "other separators"},
    {"Q110", Severity::kError, "quote inside a quoted field", "quotes inside a quoted field"},
    {"Q111", Severity::kError, "missing line end between two records",
     "missing line ends between two records"},
    {"Q201", Severity::kWarning, "empty minutes field", "empty minutes fields"},
    {"Q202", Severity::kError, "minutes field in quotes", "minutes fields in quotes"},
    {"Q203", Severity::kWarning, "minutes field that is no number",
     "minutes fields that are no number"},
    {"Q204", Severity::kNote, "minutes that are not whole", "minutes that are not whole"},
    {"Q205", Severity::kError, "sum past the limit", "sums past the limit"},
    {"Q206", Severity::kWarning, "negative minutes", "negative minutes"},
    {"Q301", Severity::kWarning, "door name that differs only in case",
     "door names that differ only in case"},
    {"Q302", Severity::kWarning, "door name that differs only in blanks at its ends",
     "door names that differ only in blanks at their ends"},
    {"Q303", Severity::kWarning, "door name that looks the same in the report",
     "door names that look the same in the report"},
    {"Q304", Severity::kWarning, "door name cut inside a character",
     "door names cut inside a character"},
    {"Q305", Severity::kError, "door name past the limit", "door names past the limit"},
    {"Q401", Severity::kWarning, "NUL byte", "NUL bytes"},
    {"Q402", Severity::kWarning, "empty record", "empty records"},
    {"Q403", Severity::kWarning, "end-of-file mark", "end-of-file marks"},
    {"Q404", Severity::kError, "early end", "early ends"},
    {"Q405", Severity::kWarning, "limit", "limits"},
    {"Q406", Severity::kError, "zero total", "zero totals"},
    {"Q407", Severity::kError, "UTF-16 file", "UTF-16 files"},
    {"Q408", Severity::kError, "UTF-8 byte order mark", "UTF-8 byte order marks"},
    {"Q409", Severity::kError, "header row", "header rows"},
    {"Q410", Severity::kError, "run of NUL padding", "runs of NUL padding"},
    {"Q411", Severity::kError, "text storage run out", "text storage run out"},
    {"Q412", Severity::kNote, "NUL byte in a field quilmar discards",
     "NUL bytes in a field quilmar discards"},
    {"Q501", Severity::kError, "name quilmar cannot be given", "names quilmar cannot be given"},
};

bool before(const FindingLine& a, const FindingLine& b) {
  // Line 0, the file as a whole, comes after every place.
  const uint64_t lineA = a.at.line == 0 ? UINT64_MAX : a.at.line;
  const uint64_t lineB = b.at.line == 0 ? UINT64_MAX : b.at.line;
  if (lineA != lineB) return lineA < lineB;
  return a.at.column < b.at.column;
}

// Kinds are bits numbered by enum value: for kBlankLineField, which is 2, the set is shifted right
// by two and its lowest bit tested. The range is half open, so an offset equal to `to` is not
// covered.
bool covers(const Cover& cover, FindingKind kind, uint64_t offset) {
  return (cover.kinds >> static_cast<int>(kind) & 1) != 0 && offset >= cover.from &&
         offset < cover.to;
}

// The cover under which a finding of `kind` at `offset` is counted; null
// for none.
const Cover* coverOf(const Findings& findings, FindingKind kind, uint64_t offset) {
  // Where covers overlap, the one that stands first in the list takes the count.
  for (const Cover& cover : findings.covers)
    if (covers(cover, kind, offset)) return &cover;
  return nullptr;
}

}  // namespace

// The enum value is the index, so a kind inserted or moved in FindingKind needs its row in kInfo
// at the same position.
const FindingInfo& findingInfo(FindingKind kind) { return kInfo[static_cast<int>(kind)]; }

std::string_view severityName(Severity severity) {
  switch (severity) {
    case Severity::kNote: return "note";
    case Severity::kWarning: return "warning";
    case Severity::kError: break;
  }
  return "error";
}

void coverFindings(Findings& findings, const Cover& cover) {
  std::vector<Cover>& kept = findings.covers;
  if (kept.size() >= kCoversKept) {
    // Covers stay in the order they were added, so the first with a finite end is the oldest
    // inside the file. Open-ended ones are spared, and the oldest of them goes only when no finite
    // one is left.
    const auto inside = std::find_if(kept.begin(), kept.end(),
                                     [](const Cover& c) { return c.to != UINT64_MAX; });
    kept.erase(inside == kept.end() ? kept.begin() : inside);
  }
  kept.push_back(cover);
}

Finding* newFinding(Findings& findings, FindingKind kind, uint64_t offset, EditorPosition at) {
  if (!findings.covers.empty()) {
    if (const Cover* cover = coverOf(findings, kind, offset)) {
      // Only the cause's `covered` grows. The finding's own kind keeps its total, so a covered
      // finding neither gets a line nor raises worstSeverity.
      ++findings.kind[static_cast<int>(cover->by)].covered;
      return nullptr;
    }
  }
  FindingsOfKind& of = findings.kind[static_cast<int>(kind)];
  ++of.total;
  if (of.shownCount < kPlacesShown) {
    Finding& shown = of.shown[of.shownCount++];
    shown = Finding{offset, at, {}};
    return &shown;
  }
  // `total` already includes this finding. With three shown, the fourth makes it 4, and 4 - 1
  // equals 3, so its place is kept; the fifth no longer matches.
  if (of.total - 1 == static_cast<uint64_t>(of.shownCount)) of.firstUnshown = at;
  return nullptr;
}

// Neither covers nor places are looked at here. Called before countsOnly holds, it would leave the
// "and N more" line without the place of its first finding.
void countFindings(Findings& findings, FindingKind kind, uint64_t count) {
  findings.kind[static_cast<int>(kind)].total += count;
}

void addFinding(Findings& findings, FindingKind kind, uint64_t offset, EditorPosition at,
                std::string message) {
  if (Finding* shown = newFinding(findings, kind, offset, at)) shown->message = std::move(message);
}

void addPieceFindings(Findings& findings, const Findings& piece, uint64_t pieceStart,
                      uint64_t firstLine) {
  findings.crCrLfLineEnds += piece.crCrLfLineEnds;
  findings.loneLineFeeds += piece.loneLineFeeds;
  for (int k = 0; k < kFindingKinds; ++k) {
    const FindingKind kind = static_cast<FindingKind>(k);
    const FindingsOfKind& from = piece.kind[k];
    findings.kind[k].covered += from.covered;
    for (int i = 0; i < from.shownCount; ++i) {
      const Finding& found = from.shown[i];
      // The offset is passed on as it is and only the line is shifted, so this file's covers can
      // still absorb a finding that the piece showed.
      if (Finding* shown = newFinding(findings, kind, found.offset, placeInFile(found.at, firstLine)))
        shown->message = found.message;
    }
    const uint64_t unshown = from.total - static_cast<uint64_t>(from.shownCount);
    if (unshown == 0) continue;
    // The ones not shown lie after the piece's start, where a cover that
    // reaches the end holds them all.
    const Cover* cover = nullptr;
    // The unshown findings kept no offsets, so a cover with a finite end cannot be tested against
    // them and is passed over.
    for (const Cover& c : findings.covers)
      if (c.to == UINT64_MAX && covers(c, kind, pieceStart)) cover = &c;
    if (cover != nullptr) {
      findings.kind[static_cast<int>(cover->by)].covered += unshown;
      continue;
    }
    FindingsOfKind& to = findings.kind[k];
    // If a replayed finding was already left unshown, its place is the earlier one and stays. With
    // two shown here and a piece of five, the replay fills the third slot and raises the total to
    // 5, so the piece's own first unshown place is not taken; the last two then make it 7.
    if (to.total == static_cast<uint64_t>(to.shownCount)) to.firstUnshown = placeInFile(from.firstUnshown, firstLine);
    to.total += unshown;
  }
  // A cause the piece told covers what follows it here too.
  for (const Cover& cover : piece.covers) {
    // Covers are merged after the findings, because the piece has already weighed its own findings
    // against them; merged sooner, they could absorb one that the piece told before setting the
    // cover. An identical cover is skipped, as it would only use up one of the kCoversKept places.
    const auto same = [&](const Cover& c) {
      return c.by == cover.by && c.kinds == cover.kinds && c.from == cover.from && c.to == cover.to;
    };
    if (std::none_of(findings.covers.begin(), findings.covers.end(), same))
      coverFindings(findings, cover);
  }
}

// Relies on Severity being declared from least to gravest, since std::max compares the enum
// values.
Severity worstSeverity(const Findings& findings) {
  Severity worst = Severity::kNote;
  for (int kind = 0; kind < kFindingKinds; ++kind)
    if (findings.kind[kind].total != 0)
      worst = std::max(worst, kInfo[kind].severity);
  return worst;
}

// The messages are views into `findings`, which has to outlive the lines and stay unchanged while
// they are used. A kind gives at most kPlacesShown lines and one count: ten findings with three
// shown give a fourth line, at the fourth finding's place, with `more` set to 7.
std::vector<FindingLine> findingLines(const Findings& findings) {
  std::vector<FindingLine> lines;
  for (int k = 0; k < kFindingKinds; ++k) {
    const FindingsOfKind& of = findings.kind[k];
    const FindingKind kind = static_cast<FindingKind>(k);
    for (int i = 0; i < of.shownCount; ++i)
      lines.push_back({kind, of.shown[i].at, of.shown[i].message, 0});
    if (of.total > static_cast<uint64_t>(of.shownCount))
      lines.push_back({kind, of.firstUnshown, {}, of.total - static_cast<uint64_t>(of.shownCount)});
  }
  // Kinds are gathered in a fixed order, so a stable sort keeps it among
  // lines at one place.
  std::stable_sort(lines.begin(), lines.end(), before);
  return lines;
}

}  // namespace quilmar
