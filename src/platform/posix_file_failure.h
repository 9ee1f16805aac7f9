// errno told as a FileFailure: the one table of the POSIX file seam, shared
// by its files (posix_files.cc defines it).
#ifndef QUILMAR_PLATFORM_POSIX_FILE_FAILURE_H_
#define QUILMAR_PLATFORM_POSIX_FILE_FAILURE_H_

#include "platform/native_files.h"

namespace quilmar {

/// The kind of failure that `error`, an errno value, is.
FileFailure failureOfErrno(int error);

}  // namespace quilmar

#endif  // QUILMAR_PLATFORM_POSIX_FILE_FAILURE_H_
