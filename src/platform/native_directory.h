// The seam to the operating system's directories, for finding a file
// regardless of case where the file system matches names byte for byte.
#ifndef QUILMAR_PLATFORM_NATIVE_DIRECTORY_H_
#define QUILMAR_PLATFORM_NATIVE_DIRECTORY_H_

#include <string>
#include <vector>

namespace quilmar {

/// What the file system says of one path, without following a final link.
enum class EntryState {
  kExists,
  kMissing,  // no entry of that name
  kUnknown,  // the system would not say (no directory on the way, no search permission, ...)
};

EntryState probeEntry(const std::string& path);

/// The names in directory `path`, in the system's order, "." and ".."
/// among them; none when it cannot be read.
std::vector<std::string> listDirectory(const std::string& path);

}  // namespace quilmar

#endif  // QUILMAR_PLATFORM_NATIVE_DIRECTORY_H_
