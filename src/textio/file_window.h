// A window on the bytes of an input file around its reader's place, for a
// caller that looks at the bytes of what the reader has just read and at
// the bytes ahead of it (quilmar-check), through the reader's own handle.
// Read in turn, the file is read once, through the window: the reader's
// block reads take the window's bytes (takeWindowBlock, which
// readInputBlock calls), and the window keeps every byte from the earliest
// that a view or the reader may still ask for, so that both see the same
// bytes, whatever the file is (a regular file, a pipe, a FIFO, standard
// input). Read at offsets, a regular file is read beside its reader, only
// where a view asks: a piece's window, on its thread's handle.
#ifndef QUILMAR_TEXTIO_FILE_WINDOW_H_
#define QUILMAR_TEXTIO_FILE_WINDOW_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/native_files.h"

namespace quilmar {

/// The window owns its room alone: the handle it reads through is its
/// reader's, which the reader opens and closes, so that nothing of the
/// window needs closing, however the check ends.
struct FileWindow {
  /// The longest view a caller may ask for.
  static constexpr size_t kLongestView = 128 * 1024;
  /// The handle it reads through, borrowed; kNoNativeFile before it starts.
  NativeFile file = kNoNativeFile;
  /// Whether the file is read in turn, its reader's block reads through
  /// the window; else at offsets.
  bool inTurn = false;
  /// The room, and the file's bytes it holds: from offset `start` on,
  /// `length` of them.
  std::unique_ptr<unsigned char[]> bytes;
  size_t capacity = 0;
  uint64_t start = 0;
  size_t length = 0;
  /// In turn: the offset of the next byte the reader's block reads take.
  uint64_t readerAt = 0;
  /// No view asks for a byte before this offset (keepWindowFrom).
  uint64_t keepFrom = 0;
  /// Whether the bytes held reach the end of the file.
  bool sourceEnded = false;
  /// Why a read failed; the window then ends there.
  FileFailure failure = FileFailure::kNone;
};

/// Starts the window on the open `file`, holding nothing: views may ask for
/// its bytes from offset `at` on. `inTurn`: the file is read only in turn,
/// its reader standing at `at` and taking its blocks from the window from
/// now on (see viewInputFile in file_services.h).
void startWindow(FileWindow& window, NativeFile file, bool inTurn, uint64_t at);

/// The bytes from file offset `from` on, at most `count` of them (at most
/// kLongestView), fewer only where the file ends. `from` lies at or after
/// the window's keepFrom.
std::string_view windowBytes(FileWindow& window, uint64_t from, size_t count);

/// The byte at `offset`, or -1 past the end of the file.
inline int windowByte(FileWindow& window, uint64_t offset) {
  if (offset >= window.start && offset < window.start + window.length)
    return window.bytes[offset - window.start];
  const std::string_view byte = windowBytes(window, offset, 1);
  return byte.empty() ? -1 : static_cast<unsigned char>(byte[0]);
}

/// No view will ask for a byte before `offset` again: a file read in turn
/// need not keep them.
inline void keepWindowFrom(FileWindow& window, uint64_t offset) {
  if (offset > window.keepFrom) window.keepFrom = offset;
}

/// The size of the file. One that is no regular file is read on to its
/// end, and its reader takes nothing more.
uint64_t fileSize(FileWindow& window);

/// The next block of a file read in turn, for its reader: what the window
/// holds past what the reader took, the file's next bytes read first when
/// it holds none. `got` is 0 at the end of the file.
FileFailure takeWindowBlock(FileWindow& window, unsigned char* buffer, size_t capacity, size_t& got);

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_FILE_WINDOW_H_
