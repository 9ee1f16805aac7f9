// What POSIX users read: '/' alone separates a path's parts, and sed mends
// line ends.
#include "platform/native_conventions.h"

namespace quilmar {

bool backslashSeparatesPaths() { return false; }

// `s/\r*$/\r/` ends each line in exactly one CR before its LF (and a
// last line that has no LF in one CR).
std::string_view lineEndConversion() { return "sed 's/\\r*$/\\r/'"; }

}  // namespace quilmar
