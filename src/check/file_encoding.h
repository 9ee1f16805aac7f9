// How a file's first bytes say it was saved, when not as the text of one
// byte a character that quilmar reads: UTF-16 in either byte order, with
// or without the byte order mark that Notepad writes ("Unicode", "Unicode
// big endian"), or UTF-8 behind a byte order mark ("UTF-8 with BOM", a
// spreadsheet's "CSV UTF-8"). Told from the bytes alone: what quilmar's
// reader then makes of them (the NULs it drops, the mark it takes into the
// first date) is the reader's to show.
#ifndef QUILMAR_CHECK_FILE_ENCODING_H_
#define QUILMAR_CHECK_FILE_ENCODING_H_

#include <cstddef>
#include <string_view>

namespace quilmar {

/// The bytes of the file's start that fileEncoding looks at.
inline constexpr size_t kEncodingSampleBytes = 512;

enum class TextEncoding {
  kBytes,              // one byte a character, as quilmar reads every file
  kUtf8,               // UTF-8 behind its byte order mark, EF BB BF
  kUtf16LittleEndian,  // two bytes a character, the low one first
  kUtf16BigEndian,     // two bytes a character, the high one first
};

struct FileEncoding {
  TextEncoding encoding = TextEncoding::kBytes;
  /// The bytes of the byte order mark the file starts with; 0 for none.
  size_t markBytes = 0;
};

/// The encoding of a file that starts with `start` (its first
/// kEncodingSampleBytes bytes, or all of a shorter file). A byte order mark
/// decides: EF BB BF is UTF-8, FF FE UTF-16 LE, FE FF UTF-16 BE. Without
/// one, UTF-16 shows in its pairs of bytes: text of the Latin letters,
/// digits and punctuation that tracking files hold has a NUL in every pair,
/// on the same side. It is UTF-16 when at least four pairs hold one NUL
/// and, of the pairs that are not both NUL (padding), at least nine in ten
/// have it on that side.
FileEncoding fileEncoding(std::string_view start);

/// The name by which iconv converts from `encoding` (UTF-16 only): "UTF-16"
/// when a mark gives the byte order, which iconv then reads and drops;
/// otherwise "UTF-16LE" or "UTF-16BE", since a plain "UTF-16" would take
/// the byte order of the machine.
std::string_view iconvSourceName(const FileEncoding& encoding);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_FILE_ENCODING_H_
