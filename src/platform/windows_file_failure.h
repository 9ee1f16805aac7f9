// A system error code told as a FileFailure: the one table of the Windows
// file seam, shared by its files (windows_files.cc defines it).
#ifndef QUILMAR_PLATFORM_WINDOWS_FILE_FAILURE_H_
#define QUILMAR_PLATFORM_WINDOWS_FILE_FAILURE_H_

#include <windows.h>

#include "platform/native_files.h"

namespace quilmar {

/// The kind of failure that `code`, a GetLastError value, is.
FileFailure failureOfSystemCode(DWORD code);

}  // namespace quilmar

#endif  // QUILMAR_PLATFORM_WINDOWS_FILE_FAILURE_H_
