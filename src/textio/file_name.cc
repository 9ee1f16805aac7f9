#include "textio/file_name.h"

#include "textio/run_time_error.h"

namespace quilmar {

namespace {
bool isAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
}  // namespace

void checkFileName(std::string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    switch (c) {
      case '*': case '?': case '"': case '+': case ',': case ';':
      case '<': case '=': case '>': case '[': case ']': case '|':
        raiseRunTimeError(kBadFileName);
      case ':':
        if (i != 1 || !isAsciiLetter(static_cast<unsigned char>(name[0])))
          raiseRunTimeError(kBadFileName);
        break;
      default:
        break;
    }
  }
}

}  // namespace quilmar
