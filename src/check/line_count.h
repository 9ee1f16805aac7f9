// Lines and columns as an editor counts them: a line feed ends a line,
// whatever the field reader makes of it; columns count bytes from 1.
#ifndef QUILMAR_CHECK_LINE_COUNT_H_
#define QUILMAR_CHECK_LINE_COUNT_H_

#include <cstdint>
#include <cstring>
#include <string_view>

namespace quilmar {

/// A place in the file for a reader of it: line and column from 1. Line 0
/// stands for no place: a finding about the file as a whole.
struct EditorPosition {
  uint64_t line = 0;
  uint64_t column = 0;
};

/// The count of lines up to a file offset that only grows.
struct LineCount {
  /// Every byte before `offset` is counted.
  uint64_t offset = 0;
  uint64_t line = 1;
  /// The offset of the first byte of the line that holds `offset`.
  uint64_t lineStart = 0;
};

/// Counts `bytes`, the file's bytes from `count.offset` on.
inline void countLines(LineCount& count, std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (const void* found = std::memchr(p, '\n', static_cast<size_t>(end - p))) {
    p = static_cast<const char*>(found) + 1;
    ++count.line;
    count.lineStart = count.offset + static_cast<uint64_t>(p - bytes.data());
  }
  count.offset += bytes.size();
}

/// A place in a piece of the file, whose lines are counted from 1 at the
/// piece's start, as a place in the file when the piece starts line
/// `firstLine`.
inline EditorPosition placeInFile(EditorPosition inPiece, uint64_t firstLine) {
  return {inPiece.line + firstLine - 1, inPiece.column};
}

/// The place of `offset`, which lies at or after the counted bytes with no
/// line feed between them and it.
inline EditorPosition positionOf(const LineCount& count, uint64_t offset) {
  return {count.line, offset - count.lineStart + 1};
}

}  // namespace quilmar

#endif  // QUILMAR_CHECK_LINE_COUNT_H_
