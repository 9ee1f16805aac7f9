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
    {"Q201", Severity::kWarning, "empty minutes field", "empty minutes fields"},
    {"Q202", Severity::kWarning, "minutes field in quotes", "minutes fields in quotes"},
    {"Q203", Severity::kWarning, "minutes field that is no number",
     "minutes fields that are no number"},
    {"Q204", Severity::kNote, "minutes that are not whole", "minutes that are not whole"},
    {"Q301", Severity::kWarning, "door name that differs only in case",
     "door names that differ only in case"},
    {"Q302", Severity::kWarning, "door name that differs only in blanks at its ends",
     "door names that differ only in blanks at their ends"},
    {"Q303", Severity::kWarning, "door name that looks the same in the report",
     "door names that look the same in the report"},
    {"Q304", Severity::kWarning, "door name cut inside a character",
     "door names cut inside a character"},
    {"Q401", Severity::kWarning, "NUL byte", "NUL bytes"},
    {"Q402", Severity::kWarning, "empty record", "empty records"},
    {"Q403", Severity::kWarning, "end-of-file mark", "end-of-file marks"},
    {"Q404", Severity::kError, "early end", "early ends"},
    {"Q405", Severity::kWarning, "limit", "limits"},
    {"Q406", Severity::kError, "zero total", "zero totals"},
    {"Q501", Severity::kError, "name quilmar cannot be given", "names quilmar cannot be given"},
};

bool before(const FindingLine& a, const FindingLine& b) {
  // Line 0, the file as a whole, comes after every place.
  const uint64_t lineA = a.at.line == 0 ? UINT64_MAX : a.at.line;
  const uint64_t lineB = b.at.line == 0 ? UINT64_MAX : b.at.line;
  if (lineA != lineB) return lineA < lineB;
  return a.at.column < b.at.column;
}

}  // namespace

const FindingInfo& findingInfo(FindingKind kind) { return kInfo[static_cast<int>(kind)]; }

std::string_view severityName(Severity severity) {
  switch (severity) {
    case Severity::kNote: return "note";
    case Severity::kWarning: return "warning";
    case Severity::kError: break;
  }
  return "error";
}

Finding* newFinding(Findings& findings, FindingKind kind, uint64_t offset, EditorPosition at) {
  FindingsOfKind& of = findings.kind[static_cast<int>(kind)];
  ++of.total;
  if (of.shownCount < kPlacesShown) {
    Finding& shown = of.shown[of.shownCount++];
    shown = Finding{offset, at, {}};
    return &shown;
  }
  if (of.total - 1 == static_cast<uint64_t>(of.shownCount)) of.firstUnshown = at;
  return nullptr;
}

void countFindings(Findings& findings, FindingKind kind, uint64_t count) {
  findings.kind[static_cast<int>(kind)].total += count;
}

void addFinding(Findings& findings, FindingKind kind, uint64_t offset, EditorPosition at,
                std::string message) {
  if (Finding* shown = newFinding(findings, kind, offset, at)) shown->message = std::move(message);
}

void addPieceFindings(Findings& findings, const Findings& piece, uint64_t firstLine) {
  for (int k = 0; k < kFindingKinds; ++k) {
    const FindingKind kind = static_cast<FindingKind>(k);
    const FindingsOfKind& from = piece.kind[k];
    for (int i = 0; i < from.shownCount; ++i) {
      const Finding& found = from.shown[i];
      if (Finding* shown = newFinding(findings, kind, found.offset, placeInFile(found.at, firstLine)))
        shown->message = found.message;
    }
    const uint64_t unshown = from.total - static_cast<uint64_t>(from.shownCount);
    if (unshown == 0) continue;
    FindingsOfKind& to = findings.kind[k];
    if (to.total == static_cast<uint64_t>(to.shownCount)) to.firstUnshown = placeInFile(from.firstUnshown, firstLine);
    to.total += unshown;
  }
}

Severity worstSeverity(const Findings& findings) {
  Severity worst = Severity::kNote;
  for (int kind = 0; kind < kFindingKinds; ++kind)
    if (findings.kind[kind].total != 0)
      worst = std::max(worst, kInfo[kind].severity);
  return worst;
}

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
