#include "check/header_row.h"

#include <vector>

#include "check/separator_guess.h"

namespace quilmar {

namespace {

// The fields of `line` between its separators outside quotes, each without
// the blanks and the double quote it starts with.
std::vector<std::string_view> fieldsOf(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  size_t from = 0;
  std::vector<size_t> ends = separatorsOutsideQuotes(line, separator);
  ends.push_back(line.size());
  for (const size_t end : ends) {
    std::string_view field = line.substr(from, end - from);
    field.remove_prefix(std::min(field.find_first_not_of(' '), field.size()));
    if (field.starts_with('"')) field.remove_prefix(1);
    fields.push_back(field);
    from = end + 1;
  }
  return fields;
}

bool isLetter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool holdsLetter(std::string_view field) {
  for (const char c : field)
    if (isLetter(c)) return true;
  return false;
}

// The line that starts at `from`, without its line end; `end` is set to
// the offset after the line end. False when no line end closes it.
bool lineAt(std::string_view text, size_t from, std::string_view& line, size_t& end) {
  const size_t at = text.find_first_of("\r\n", from);
  if (at == std::string_view::npos) return false;
  line = text.substr(from, at - from);
  end = at + 1;
  if (text[at] == '\r' && end < text.size() && text[end] == '\n') ++end;
  return true;
}

}  // namespace

size_t headerRowBytes(std::string_view start, char separator) {
  std::string_view first, second;
  size_t firstEnd = 0, secondEnd = 0;
  if (!lineAt(start, 0, first, firstEnd) || !lineAt(start, firstEnd, second, secondEnd)) return 0;
  const std::vector<std::string_view> names = fieldsOf(first, separator);
  const std::vector<std::string_view> values = fieldsOf(second, separator);
  if (names.size() < 2 || names.size() != values.size()) return 0;
  for (const std::string_view name : names)
    if (!holdsLetter(name)) return 0;
  const auto startsWith = [](std::string_view field, auto test) { return !field.empty() && test(field[0]); };
  const bool wordsAtTheEnds = startsWith(names.front(), isLetter) && startsWith(names.back(), isLetter);
  const bool numbersAtTheEnds =
      startsWith(values.front(), isDigit) &&
      startsWith(values.back(), [](char c) { return isDigit(c) || c == '-' || c == '+' || c == '.'; });
  return wordsAtTheEnds && numbersAtTheEnds ? firstEnd : 0;
}

}  // namespace quilmar
