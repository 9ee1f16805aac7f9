/*
 * Adjusts or overwrites the calling thread's count of claimed bytes.
 */
#include "textio/text_storage.h"

namespace quilmar {

using text_storage_detail::bytesInUse;

void chargeFileBuffer() {
  // Tested before the addition, so a refusal leaves the count unchanged.
  if (kOpenFileBytes > textStorageFree()) raiseRunTimeError(kOutOfMemory);
  bytesInUse += kOpenFileBytes;
}

void releaseFileBuffer() { bytesInUse -= kOpenFileBytes; }

void resetTextStorage() { bytesInUse = 0; }

void startTextStorage(size_t bytes) { bytesInUse = bytes; }

}  // namespace quilmar
