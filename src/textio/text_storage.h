// The text storage: one bounded area that holds every text the program
// keeps and, while a file is open, that file's buffer. Only the accounting
// is modelled; the bytes themselves live in ordinary strings.
#ifndef QUILMAR_TEXTIO_TEXT_STORAGE_H_
#define QUILMAR_TEXTIO_TEXT_STORAGE_H_

#include <cstddef>

namespace quilmar {

/// Size of the whole area, in bytes.
inline constexpr size_t kTextStorageBytes = 44938;

/// What an open file takes from the area: its 512-byte buffer and the
/// bookkeeping that goes with it.
inline constexpr size_t kFileBufferBytes = 512;
inline constexpr size_t kFileBookkeepingBytes = 64;
inline constexpr size_t kOpenFileBytes = kFileBufferBytes + kFileBookkeepingBytes;

/// Room a stored text of `length` bytes occupies: length + 2 rounded up to
/// an even number, and nothing for an empty text.
constexpr size_t storedTextSize(size_t length) {
  return length == 0 ? 0 : (length + 3) & ~size_t{1};
}

/// Claims room for a text of `length` bytes; raises 14, "Out of string
/// space", when it does not fit.
void chargeText(size_t length);

/// Gives back the room of a text of `length` bytes claimed earlier.
void releaseText(size_t length);

/// A stored text changes from `oldLength` to `newLength` bytes (an
/// assignment); raises 14 when the new text does not fit once the old one
/// is gone, leaving the old one charged.
void replaceText(size_t oldLength, size_t newLength);

/// The longest text that chargeText would accept now.
size_t longestTextThatFits();

/// Claims an open file's buffer and bookkeeping; raises 7, "Out of memory",
/// when they do not fit.
void chargeFileBuffer();

/// Gives back an open file's buffer and bookkeeping.
void releaseFileBuffer();

/// Bytes in use now.
size_t textStorageInUse();

/// Empties the area, for a fresh run in the same process.
void resetTextStorage();

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_TEXT_STORAGE_H_
