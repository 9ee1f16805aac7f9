/*
 * Scans a name byte by byte for the first one no file name may hold, and turns such a find into
 * error 64.
 */
#include "textio/file_name.h"

#include "textio/run_time_error.h"

namespace quilmar {

namespace {
// Setting bit 0x20 folds upper case onto lower: 'A' (0x41) becomes 0x61, while '@' (0x40) becomes
// 0x60 and falls outside.
bool isAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
}  // namespace

size_t badFileNameByte(std::string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    switch (c) {
      case '*': case '?': case '"': case '+': case ',': case ';':
      case '<': case '=': case '>': case '[': case ']': case '|':
        return i;
      case ':':
        if (i != 1 || !isAsciiLetter(static_cast<unsigned char>(name[0]))) return i;
        break;
      default:
        break;
    }
  }
  return std::string_view::npos;
}

void checkFileName(std::string_view name) {
  if (badFileNameByte(name) != std::string_view::npos) raiseRunTimeError(kBadFileName);
}

}  // namespace quilmar
