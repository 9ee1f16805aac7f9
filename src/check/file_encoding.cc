/*
 * Decides from a file's first bytes how it was saved: a byte order mark settles it, otherwise
 * counts over pairs of bytes tell UTF-16 from plain bytes. The result then picks the name iconv is
 * given.
 */
#include "check/file_encoding.h"

namespace quilmar {

FileEncoding fileEncoding(std::string_view start) {
  if (start.starts_with("\xEF\xBB\xBF")) return {TextEncoding::kUtf8, 3};
  if (start.starts_with("\xFF\xFE")) return {TextEncoding::kUtf16LittleEndian, 2};
  if (start.starts_with("\xFE\xFF")) return {TextEncoding::kUtf16BigEndian, 2};
  start = start.substr(0, kEncodingSampleBytes);
  // Pairs with their NUL second (a little-endian character below U+0100),
  // first (big-endian), and pairs without a NUL.
  size_t nulSecond = 0, nulFirst = 0, noNul = 0;
  for (size_t i = 0; i + 1 < start.size(); i += 2) {
    const bool first = start[i] == '\0', second = start[i + 1] == '\0';
    if (first && second) continue;
    if (second) ++nulSecond;
    else if (first) ++nulFirst;
    else ++noNul;
  }
  const size_t informative = nulSecond + nulFirst + noNul;
  // Ten pairs that count, nine of them on one side, pass (90 >= 90); eight of ten do not (80 <
  // 90). The floor of four also keeps an empty sample at kBytes.
  const auto mostly = [&](size_t pairs) { return pairs >= 4 && pairs * 10 >= informative * 9; };
  if (mostly(nulSecond)) return {TextEncoding::kUtf16LittleEndian, 0};
  if (mostly(nulFirst)) return {TextEncoding::kUtf16BigEndian, 0};
  return {};
}

std::string_view iconvSourceName(const FileEncoding& encoding) {
  if (encoding.markBytes != 0) return "UTF-16";
  return encoding.encoding == TextEncoding::kUtf16BigEndian ? "UTF-16BE" : "UTF-16LE";
}

}  // namespace quilmar
