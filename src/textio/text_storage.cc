#include "textio/text_storage.h"

#include "textio/run_time_error.h"

namespace quilmar {

namespace {
// Bytes claimed by live texts and open files. The area is compacted before
// any request is refused, so only the total matters, never where texts lie.
size_t gBytesInUse = 0;
}  // namespace

void chargeText(size_t length) {
  const size_t size = storedTextSize(length);
  if (size > kTextStorageBytes - gBytesInUse) raiseRunTimeError(kOutOfStringSpace);
  gBytesInUse += size;
}

void releaseText(size_t length) { gBytesInUse -= storedTextSize(length); }

void replaceText(size_t oldLength, size_t newLength) {
  const size_t oldSize = storedTextSize(oldLength);
  const size_t newSize = storedTextSize(newLength);
  if (newSize > kTextStorageBytes - (gBytesInUse - oldSize))
    raiseRunTimeError(kOutOfStringSpace);
  gBytesInUse = gBytesInUse - oldSize + newSize;
}

size_t longestTextThatFits() {
  const size_t free = kTextStorageBytes - gBytesInUse;
  // storedTextSize(L) = L + 2 rounded up to even, so L fits while L + 2 <= free
  // (for even free) or L + 3 <= free (for odd free).
  if (free < 4) return 0;
  return (free & ~size_t{1}) - 2;
}

void chargeFileBuffer() {
  if (kOpenFileBytes > kTextStorageBytes - gBytesInUse) raiseRunTimeError(kOutOfMemory);
  gBytesInUse += kOpenFileBytes;
}

void releaseFileBuffer() { gBytesInUse -= kOpenFileBytes; }

size_t textStorageInUse() { return gBytesInUse; }

void resetTextStorage() { gBytesInUse = 0; }

}  // namespace quilmar
