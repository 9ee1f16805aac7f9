// The text storage: one bounded area that holds every text the program
// keeps and, while a file is open, that file's buffer. Only the accounting
// is modelled; the bytes themselves live in ordinary strings.
#ifndef QUILMAR_TEXTIO_TEXT_STORAGE_H_
#define QUILMAR_TEXTIO_TEXT_STORAGE_H_

#include <cstddef>

#include "textio/run_time_error.h"

namespace quilmar {

/// Size of the whole area, in bytes.
inline constexpr size_t kTextStorageBytes = 44938;

/// What an open file takes from the area: its 512-byte buffer and the
/// bookkeeping that goes with it.
inline constexpr size_t kFileBufferBytes = 512;
inline constexpr size_t kFileBookkeepingBytes = 64;
inline constexpr size_t kOpenFileBytes = kFileBufferBytes + kFileBookkeepingBytes;

namespace text_storage_detail {
/// Bytes claimed by live texts and open files. The area is compacted before
/// any request is refused, so only the total matters, never where texts
/// lie. Every record read touches it several times, so the accounting is
/// inline integer arithmetic. Each thread keeps its own: the run's area is
/// the main thread's, and a piece of the tracking file read on another
/// thread is accounted in an area of that thread's own.
inline thread_local size_t bytesInUse = 0;
}  // namespace text_storage_detail

/// Room a stored text of `length` bytes occupies: length + 2 rounded up to
/// an even number, and nothing for an empty text.
constexpr size_t storedTextSize(size_t length) {
  return (length + 3 * size_t{length != 0}) & ~size_t{1};
}

/// Bytes still free.
inline size_t textStorageFree() { return kTextStorageBytes - text_storage_detail::bytesInUse; }

/// Claims room for a text of `length` bytes; raises 14, "Out of string
/// space", when it does not fit.
inline void chargeText(size_t length) {
  const size_t size = storedTextSize(length);
  if (size > textStorageFree()) raiseRunTimeError(kOutOfStringSpace);
  text_storage_detail::bytesInUse += size;
}

/// Gives back the room of a text of `length` bytes claimed earlier.
inline void releaseText(size_t length) { text_storage_detail::bytesInUse -= storedTextSize(length); }

/// A stored text changes from `oldLength` to `newLength` bytes (an
/// assignment); raises 14 when the new text does not fit once the old one
/// is gone, leaving the old one charged.
inline void replaceText(size_t oldLength, size_t newLength) {
  const size_t oldSize = storedTextSize(oldLength);
  const size_t newSize = storedTextSize(newLength);
  if (newSize > textStorageFree() + oldSize) raiseRunTimeError(kOutOfStringSpace);
  text_storage_detail::bytesInUse = text_storage_detail::bytesInUse - oldSize + newSize;
}

/// Stored texts that take `oldSize` bytes in all are replaced by texts that
/// take `newSize`, where the caller has made sure that every replacement
/// fits in its turn: only the total changes, nothing is tested.
inline void replaceTextsThatFit(size_t oldSize, size_t newSize) {
  text_storage_detail::bytesInUse = text_storage_detail::bytesInUse - oldSize + newSize;
}

/// The longest text that chargeText would accept now.
inline size_t longestTextThatFits() {
  const size_t free = textStorageFree();
  // storedTextSize(L) = L + 2 rounded up to even, so L fits while L + 2 <=
  // free (for even free) or L + 3 <= free (for odd free).
  if (free < 4) return 0;
  return (free & ~size_t{1}) - 2;
}

/// Claims an open file's buffer and bookkeeping; raises 7, "Out of memory",
/// when they do not fit.
void chargeFileBuffer();

/// Gives back an open file's buffer and bookkeeping.
void releaseFileBuffer();

/// Bytes in use now.
inline size_t textStorageInUse() { return text_storage_detail::bytesInUse; }

/// Empties the area, for a fresh run in the same process.
void resetTextStorage();

/// Starts this thread's area with `bytes` in use: a piece of the tracking
/// file read on a thread of its own assumes what the run's area holds
/// where the piece starts.
void startTextStorage(size_t bytes);

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_TEXT_STORAGE_H_
