// The tracking file's bytes, read a second time beside the field reader:
// a window that moves forward through the file, so that the bytes of the
// field just read can be looked at in constant memory however long the
// file is.
#ifndef QUILMAR_CHECK_FILE_WINDOW_H_
#define QUILMAR_CHECK_FILE_WINDOW_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/native_files.h"

namespace quilmar {

struct FileWindow {
  /// The longest view a caller may ask for; the window holds twice that.
  static constexpr size_t kLongestView = 128 * 1024;
  NativeFile file = kNoNativeFile;
  std::unique_ptr<unsigned char[]> bytes;
  /// The file offset of bytes[0], and the bytes held from there.
  uint64_t start = 0;
  size_t length = 0;
  bool sourceEnded = false;
  /// Whether restartWindow has just moved the window, so that the next
  /// read takes only what is asked.
  bool justMoved = false;
  /// Why a read failed; the window then ends there.
  FileFailure failure = FileFailure::kNone;
};

/// Opens the window on `path`, at the file's first byte.
FileFailure openWindow(FileWindow& window, const std::string& path);

/// The bytes from file offset `from` on, at most `count` of them (at most
/// kLongestView), fewer only where the file ends. `from` may not lie
/// before the `from` of an earlier call: bytes before it may be let go.
std::string_view windowBytes(FileWindow& window, uint64_t from, size_t count);

/// The byte at `offset`, or -1 past the end of the file.
inline int windowByte(FileWindow& window, uint64_t offset) {
  if (offset >= window.start && offset < window.start + window.length)
    return window.bytes[offset - window.start];
  const std::string_view byte = windowBytes(window, offset, 1);
  return byte.empty() ? -1 : static_cast<unsigned char>(byte[0]);
}

/// Moves the window of a regular file to `offset`, holding nothing: bytes
/// from there on may be asked for. A window that cannot move fails there.
void restartWindow(FileWindow& window, uint64_t offset);

/// The size of the file: reads on to its end, unless it is a regular file.
uint64_t fileSize(FileWindow& window);

void closeWindow(FileWindow& window);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_FILE_WINDOW_H_
