/*
 * Guesses the field separator from a sample's first lines that are not blank. Each candidate is
 * counted outside quotes on every sampled line, and the comma is the answer when neither fits.
 */
#include "check/separator_guess.h"

namespace quilmar {

std::vector<size_t> separatorsOutsideQuotes(std::string_view line, char separator) {
  std::vector<size_t> found;
  bool fieldStart = true, inQuotes = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inQuotes) {
      // A doubled quote stands for one and keeps the field open.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') ++i;
      else if (c == '"') inQuotes = false;
    } else if (c == separator) {
      found.push_back(i);
      fieldStart = true;
    } else if (fieldStart && c == '"') {
      inQuotes = true;
      fieldStart = false;
    } else if (c != ' ') {
      // Blanks leave fieldStart set, so a quote after them still opens a quoted field.
      fieldStart = false;
    }
  }
  return found;
}

SeparatorGuess guessSeparator(std::string_view start, bool wholeFile) {
  // The sample's lines, blank ones left out.
  std::vector<std::string_view> lines;
  std::vector<size_t> lineStarts;
  for (size_t from = 0; from < start.size() && lines.size() < kSeparatorSampleLines;) {
    const size_t end = start.find_first_of("\r\n", from);
    if (end == std::string_view::npos && !wholeFile) break;
    const std::string_view line = start.substr(from, end == std::string_view::npos ? end : end - from);
    if (line.find_first_not_of(' ') != std::string_view::npos) {
      lines.push_back(line);
      lineStarts.push_back(from);
    }
    if (end == std::string_view::npos) break;
    // After CR LF the next line starts at the line feed and is empty, so the blank test drops it.
    from = end + 1;
  }
  if (lines.empty()) return {};
  for (const char candidate : {';', '\t'}) {
    size_t uses = 0;
    bool throughout = true;
    for (const std::string_view line : lines) {
      const size_t here = separatorsOutsideQuotes(line, candidate).size();
      // The first line sets the count; if it has none, `here >= 4` has already ruled the candidate
      // out.
      if (uses == 0) uses = here;
      throughout = throughout && here == uses && here >= 4 && separatorsOutsideQuotes(line, ',').size() < 4;
    }
    // The first line holds at least four, so [0] exists. With "\r\na;b;c;d;e" the line starts at 2
    // and its first semicolon is at 1, giving 3.
    if (throughout) return {candidate, lineStarts[0] + separatorsOutsideQuotes(lines[0], candidate)[0]};
  }
  return {};
}

}  // namespace quilmar
