#include "check/file_window.h"

#include <algorithm>
#include <cstring>

namespace quilmar {

namespace {

// Reads what the file gives into `buffer`; nothing once a read has failed.
size_t readSome(FileWindow& window, unsigned char* buffer, size_t capacity) {
  size_t got = 0;
  const FileFailure failure = readFile(window.file, buffer, capacity, got);
  if (failure != FileFailure::kNone) {
    window.failure = failure;
    return 0;
  }
  return got;
}

constexpr size_t kCapacity = 2 * FileWindow::kLongestView;

// Bytes a window reads first where it has moved ahead to a place of a
// regular file: the view asked for there, or this much.
constexpr size_t kLeastReadAfterMove = 4096;

// Lets go of the bytes before `from` and reads until the window holds
// `count` bytes from there or the file ends. A window that reads on in
// turn fills up, so that the next views need no read; one that has moved
// ahead in a regular file (past bytes that the field reader's block held)
// reads only what is asked, since the next view may lie far ahead again.
void refill(FileWindow& window, uint64_t from, size_t count) {
  size_t fillTo = kCapacity;
  if (window.justMoved) fillTo = std::min(std::max(count, kLeastReadAfterMove), kCapacity);
  window.justMoved = false;
  if (from >= window.start + window.length) {
    // Nothing held is wanted: a regular file is read on from `from`, any
    // other file's blocks wholly before it are read and dropped.
    window.start += window.length;
    window.length = 0;
    if (from > window.start && !window.sourceEnded &&
        seekFile(window.file, from) == FileFailure::kNone) {
      window.start = from;
      fillTo = std::min(std::max(count, kLeastReadAfterMove), kCapacity);
    }
    while (!window.sourceEnded && window.start + window.length <= from) {
      window.start += window.length;
      window.length = readSome(window, window.bytes.get(), fillTo);
      if (window.length == 0) window.sourceEnded = true;
    }
  }
  if (from > window.start) {
    const size_t drop = static_cast<size_t>(std::min<uint64_t>(from - window.start, window.length));
    std::memmove(window.bytes.get(), window.bytes.get() + drop, window.length - drop);
    window.start += drop;
    window.length -= drop;
  }
  while (!window.sourceEnded && window.length < fillTo) {
    const size_t got = readSome(window, window.bytes.get() + window.length, fillTo - window.length);
    if (got == 0) window.sourceEnded = true;
    window.length += got;
  }
}

}  // namespace

FileFailure openWindow(FileWindow& window, const std::string& path) {
  window = FileWindow();
  window.bytes = std::make_unique_for_overwrite<unsigned char[]>(kCapacity);
  const FileFailure failure = openForReading(path, window.file);
  if (failure != FileFailure::kNone) window.file = kNoNativeFile;
  return failure;
}

std::string_view windowBytes(FileWindow& window, uint64_t from, size_t count) {
  if (from < window.start) from = window.start;  // never asked for: bytes let go
  if (from + count > window.start + window.length && !window.sourceEnded) refill(window, from, count);
  const uint64_t end = window.start + window.length;
  if (from >= end) return {};
  const size_t available = static_cast<size_t>(end - from);
  return {reinterpret_cast<const char*>(window.bytes.get() + (from - window.start)),
          count < available ? count : available};
}

void restartWindow(FileWindow& window, uint64_t offset) {
  window.start = offset;
  window.length = 0;
  window.failure = seekFile(window.file, offset);
  window.sourceEnded = window.failure != FileFailure::kNone;
  window.justMoved = true;
}

uint64_t fileSize(FileWindow& window) {
  // A regular file's size is known without reading it.
  const int64_t size = window.sourceEnded ? -1 : regularFileBytes(window.file);
  if (size >= 0 && static_cast<uint64_t>(size) >= window.start + window.length)
    return static_cast<uint64_t>(size);
  while (!window.sourceEnded) refill(window, window.start + window.length, kCapacity);
  return window.start + window.length;
}

void closeWindow(FileWindow& window) {
  if (window.file != kNoNativeFile) closeFile(window.file);
  window.file = kNoNativeFile;
}

}  // namespace quilmar
