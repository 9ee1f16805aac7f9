// The seam to the operating system's directories, for finding a file
// regardless of case where the file system matches names byte for byte.
#ifndef QUILMAR_PLATFORM_NATIVE_DIRECTORY_H_
#define QUILMAR_PLATFORM_NATIVE_DIRECTORY_H_

#include <string>
#include <vector>

#include "platform/native_files.h"

namespace quilmar {

/// What the file system says of one path, without following a final link.
enum class EntryState {
  kExists,
  kMissing,  // no entry of that name
  kUnknown,  // the system would not say (no directory on the way, no search permission, ...)
};

EntryState probeEntry(const std::string& path);

/// The names in directory `path`, in the system's order, "." and ".."
/// among them; none when it cannot be read, and then why.
FileFailure listDirectory(const std::string& path, std::vector<std::string>& names);

/// Whether the entry at `path`, in directory `directory`, is a link that
/// another user planted where anyone may plant one: a symbolic link in a
/// sticky directory that others may write, owned neither by this process's
/// user nor by the directory's owner. The system refuses to follow such a
/// link by its own name; a name matched regardless of case must not lead
/// there either.
bool isLinkPlantedByOthers(const std::string& directory, const std::string& path);

}  // namespace quilmar

#endif  // QUILMAR_PLATFORM_NATIVE_DIRECTORY_H_
