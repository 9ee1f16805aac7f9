#include "check/findings.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace quilmar {

namespace {

// What the "and N more" line calls the findings of each kind.
constexpr std::string_view kPlural[kFindingKinds] = {
    "line feeds that are no line end",
    "NUL bytes",
    "blank lines read as a field",
    "records that start inside a line",
    "empty records",
    "empty minutes fields",
    "minutes in quotes",
    "minutes fields that are no number",
    "minutes fields that end early",
    "minutes that are not whole",
    "door names that differ only in case",
    "door names that differ only in blanks at their ends",
    "door names that look the same in the report",
    "door names cut inside a character",
    "end-of-file marks",
    "early ends",
    "limits",
    "zero totals",
};

}  // namespace

void addFinding(Findings& findings, FindingKind kind, uint64_t offset, EditorPosition at,
                std::string message) {
  FindingsOfKind& of = findings.kind[static_cast<int>(kind)];
  if (of.shownCount < kPlacesShown) {
    of.shown[of.shownCount++] = Finding{offset, at, std::move(message)};
    ++of.total;
  } else {
    countFinding(findings, kind, at);
  }
}

void countFinding(Findings& findings, FindingKind kind, EditorPosition at) {
  FindingsOfKind& of = findings.kind[static_cast<int>(kind)];
  if (of.total == static_cast<uint64_t>(of.shownCount)) of.firstUnshown = at;
  ++of.total;
}

bool anyFinding(const Findings& findings) {
  for (const FindingsOfKind& of : findings.kind)
    if (of.total != 0) return true;
  return false;
}

std::string placePrefix(std::string_view fileName, EditorPosition at) {
  std::string prefix(fileName);
  if (at.line != 0) {
    prefix.append(":").append(std::to_string(at.line));
    prefix.append(":").append(std::to_string(at.column));
  }
  return prefix.append(": ");
}

std::string formatFindings(std::string_view fileName, const Findings& findings) {
  std::vector<const Finding*> shown;
  for (const FindingsOfKind& of : findings.kind)
    for (int i = 0; i < of.shownCount; ++i) shown.push_back(&of.shown[i]);
  // Kinds are listed in a fixed order, so a stable sort keeps it among
  // findings at one offset.
  std::stable_sort(shown.begin(), shown.end(),
                   [](const Finding* a, const Finding* b) { return a->offset < b->offset; });
  std::string text, aboutTheWholeFile;
  for (const Finding* finding : shown)
    (finding->at.line == 0 ? aboutTheWholeFile : text) +=
        placePrefix(fileName, finding->at) + finding->message + "\n";
  for (int kind = 0; kind < kFindingKinds; ++kind) {
    const FindingsOfKind& of = findings.kind[kind];
    const uint64_t more = of.total - static_cast<uint64_t>(of.shownCount);
    if (more == 0) continue;
    text += placePrefix(fileName, of.firstUnshown) + "and " + withThousands(more) + " more " +
            std::string(kPlural[kind]) + "\n";
  }
  return text + aboutTheWholeFile;
}

std::string withThousands(uint64_t number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return grouped;
}

std::string quoted(std::string_view text, size_t longest) {
  std::string shown = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == longest) {
      shown += "...";
      break;
    }
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte == '\r') shown += "\\r";
    else if (byte == '\n') shown += "\\n";
    else if (byte == '\t') shown += "\\t";
    else if (byte == '"') shown += "\\\"";
    else if (byte == '\\') shown += "\\\\";
    else if (byte < 32 || byte == 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      shown += hex;
    } else {
      shown += static_cast<char>(byte);
    }
  }
  return shown + "\"";
}

}  // namespace quilmar
