#include "textio/file_window.h"

#include <algorithm>
#include <cstring>

namespace quilmar {

namespace {

constexpr size_t kFirstCapacity = 2 * FileWindow::kLongestView;

// Bytes a window on a regular file reads where a view lies past what it
// holds (a piece's start, the bytes after a long run of plain lines): the
// view asked for, or this much, since the next view may lie far ahead
// again. A view that goes on from what it holds fills the window instead.
constexpr size_t kLeastReadAfterJump = 4096;

// Lets go of the bytes before `from`.
void dropBefore(FileWindow& window, uint64_t from) {
  if (from <= window.start) return;
  const size_t drop = static_cast<size_t>(std::min<uint64_t>(from - window.start, window.length));
  std::memmove(window.bytes.get(), window.bytes.get() + drop, window.length - drop);
  window.start += drop;
  window.length -= drop;
}

// Room for `size` bytes from the window's start: a file read in turn keeps
// every byte still asked for, so its window grows with the longest record
// while it is read.
void reserve(FileWindow& window, size_t size) {
  if (size <= window.capacity) return;
  const size_t capacity = std::max(size, 2 * window.capacity);
  auto bytes = std::make_unique_for_overwrite<unsigned char[]>(capacity);
  std::memcpy(bytes.get(), window.bytes.get(), window.length);
  window.bytes = std::move(bytes);
  window.capacity = capacity;
}

// Reads the file's next bytes after those held, up to `upTo` held in all
// (at most the room); the end of the file, or a failure, ends the window.
void readOn(FileWindow& window, size_t upTo) {
  unsigned char* const into = window.bytes.get() + window.length;
  const size_t room = std::min(upTo, window.capacity) - window.length;
  size_t got = 0;
  const FileFailure failure =
      window.inTurn ? readFile(window.file, into, room, got)
                    : readFileAt(window.file, into, room, window.start + window.length, got);
  if (failure != FileFailure::kNone) {
    window.failure = failure;
    got = 0;
  }
  if (got == 0) window.sourceEnded = true;
  window.length += got;
}

// A file read in turn: reads on until the window holds the bytes up to
// offset `end`, keeping every byte from the earliest a view or the reader
// may still ask for.
void readInTurnUpTo(FileWindow& window, uint64_t end) {
  dropBefore(window, std::min(window.keepFrom, window.readerAt));
  while (!window.sourceEnded && window.start + window.length < end) {
    reserve(window, static_cast<size_t>(end - window.start));
    readOn(window, window.capacity);
  }
}

// A regular file: the window holds the bytes from `from`, `count` of them
// where the file has them.
void readAtOffsets(FileWindow& window, uint64_t from, size_t count) {
  size_t fillTo = window.capacity;
  if (from < window.start || from > window.start + window.length) {
    window.start = from;
    window.length = 0;
    window.sourceEnded = false;
    fillTo = std::min(std::max(count, kLeastReadAfterJump), window.capacity);
  } else {
    dropBefore(window, from);
  }
  while (!window.sourceEnded && window.length < fillTo) readOn(window, fillTo);
}

}  // namespace

void startWindow(FileWindow& window, NativeFile file, bool inTurn, uint64_t at) {
  if (window.bytes == nullptr) {
    window.bytes = std::make_unique_for_overwrite<unsigned char[]>(kFirstCapacity);
    window.capacity = kFirstCapacity;
  }
  window.file = file;
  window.inTurn = inTurn;
  window.start = at;
  window.length = 0;
  window.readerAt = at;
  window.keepFrom = at;
  window.sourceEnded = false;
  window.failure = FileFailure::kNone;
}

std::string_view windowBytes(FileWindow& window, uint64_t from, size_t count) {
  count = std::min(count, FileWindow::kLongestView);
  if (from + count > window.start + window.length || from < window.start) {
    if (window.inTurn)
      readInTurnUpTo(window, from + count);
    else if (!window.sourceEnded || from < window.start)
      readAtOffsets(window, from, count);
  }
  if (from < window.start) from = window.start;  // never asked for: bytes let go
  const uint64_t end = window.start + window.length;
  if (from >= end) return {};
  const size_t available = static_cast<size_t>(end - from);
  return {reinterpret_cast<const char*>(window.bytes.get() + (from - window.start)),
          std::min(count, available)};
}

uint64_t fileSize(FileWindow& window) {
  // A regular file's size is known without reading it.
  const int64_t size = regularFileBytes(window.file);
  if (size >= 0)
    return std::max<uint64_t>(static_cast<uint64_t>(size), window.start + window.length);
  while (!window.sourceEnded) {
    window.keepFrom = window.readerAt = window.start + window.length;
    readInTurnUpTo(window, window.readerAt + 1);
  }
  return window.start + window.length;
}

FileFailure takeWindowBlock(FileWindow& window, unsigned char* buffer, size_t capacity,
                            size_t& got) {
  if (window.readerAt == window.start + window.length) readInTurnUpTo(window, window.readerAt + 1);
  got = static_cast<size_t>(
      std::min<uint64_t>(capacity, window.start + window.length - window.readerAt));
  if (got == 0) return window.failure;
  std::memcpy(buffer, window.bytes.get() + (window.readerAt - window.start), got);
  window.readerAt += got;
  return FileFailure::kNone;
}

}  // namespace quilmar
