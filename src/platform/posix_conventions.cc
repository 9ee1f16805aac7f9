// What POSIX users read: '/' alone separates a path's parts, and sed mends
// line ends.
#include "platform/native_conventions.h"

#include <string>

namespace quilmar {

bool backslashSeparatesPaths() { return false; }

// `s/\r*$/\r/` ends each line in exactly one CR before its LF (and a
// last line that has no LF in one CR).
std::string_view lineEndConversion() { return "sed 's/\\r*$/\\r/'"; }

// iconv reads the byte order from a mark and drops it; without one, plain
// "UTF-16" would take the machine's order, so the order is named.
std::string utf16Conversion(bool marked, bool bigEndian) {
  const char* from = marked ? "UTF-16" : bigEndian ? "UTF-16BE" : "UTF-16LE";
  return std::string("iconv -f ") + from + " -t CP437";
}

std::string utf8MarkRemoval() { return "sed '1s/^\\xEF\\xBB\\xBF//'"; }

std::string separatorReplacement(char separator) {
  return separator == '\t' ? "tr '\\t' ','" : std::string("tr '") + separator + "' ','";
}

std::string firstLineRemoval() { return "sed 1d"; }

std::string fileCut(uint64_t bytes) { return "head -c " + std::to_string(bytes); }

// GNU sed's \r and \n in the replacement; LC_ALL=C makes "." one byte, so
// the column counts bytes.
std::string lineEndInsertion(uint64_t, uint64_t line, uint64_t column) {
  return "LC_ALL=C sed '" + std::to_string(line) + "s/./\\r\\n&/" + std::to_string(column) + "'";
}

}  // namespace quilmar
