/*
 * Cuts the tail off the minutes at a length taken from the sample date, first bare and then two
 * bytes longer for quotes, and accepts the cut when the tail has the date's form and the rest is a
 * number.
 */
#include "check/joined_records.h"

namespace quilmar {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether `text` has the form of `date`: a digit where it has a digit, the
// same byte elsewhere.
bool hasForm(std::string_view text, std::string_view date) {
  if (text.size() != date.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (isDigit(date[i]) ? !isDigit(text[i]) : text[i] != date[i]) return false;
  return true;
}

bool isNumber(std::string_view text) {
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  bool digit = false, point = false;
  for (const char c : text) {
    if (isDigit(c)) digit = true;
    else if (c == '.' && !point) point = true;
    else return false;
  }
  // A sign or a point alone is no number, while "2." and ".5" are.
  return digit;
}

}  // namespace

size_t joinedRecordStart(std::string_view minutes, std::string_view date) {
  if (date.size() >= 2 && date.front() == '"' && date.back() == '"') date = date.substr(1, date.size() - 2);
  if (date.empty()) return std::string_view::npos;
  // With an 8-byte date, "1201-01-26" is cut at 10 - 8 = 2.
  for (const size_t length : {date.size(), date.size() + 2}) {
    // Without this the subtraction below could wrap.
    if (minutes.size() <= length) continue;
    const size_t at = minutes.size() - length;
    std::string_view next = minutes.substr(at);
    if (length != date.size()) {
      if (next.front() != '"' || next.back() != '"') continue;
      next = next.substr(1, date.size());
    }
    if (hasForm(next, date) && isNumber(minutes.substr(0, at))) return at;
  }
  return std::string_view::npos;
}

}  // namespace quilmar
