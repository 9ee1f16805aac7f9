// The seam for replacing a file whole: the new contents are written to a
// file of their own beside it, which takes the old one's place only when
// complete, so that a failure or an ending signal part-way leaves the old
// file as it was and no new file behind. Also what tells two names of one
// file apart from names of two files.
#ifndef QUILMAR_PLATFORM_NATIVE_REPLACEMENT_H_
#define QUILMAR_PLATFORM_NATIVE_REPLACEMENT_H_

#include <cstdint>
#include <string>

#include "platform/native_files.h"

namespace quilmar {

/// What tells a file from every other on the system, whatever name leads
/// to it: its volume and its number there.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
  bool known = false;
};

/// Whether `a` and `b` are both known and the same file.
inline bool isSameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.volume == b.volume && a.index == b.index;
}

/// The identity of an open regular file; unknown for anything else (a
/// device or a pipe is never replaced) and when the system does not say.
FileIdentity regularFileIdentity(NativeFile file);

/// The identity of the regular file that `path` leads to, links followed;
/// unknown as for regularFileIdentity, and when there is no such file.
FileIdentity regularFileIdentityAt(const std::string& path);

/// A replacement under way: the file to be replaced and the new file.
struct Replacement {
  std::string target;
  std::string temporary;
  bool isActive() const { return !temporary.empty(); }
};

/// Creates an empty new file in the folder of the file that `path` leads
/// to (links followed), with that file's permissions as far as they can be
/// given, and opens it for writing as `file`. Until finishReplacement or
/// abandonReplacement an ending signal removes the new file.
FileFailure beginReplacement(const std::string& path, Replacement& replacement, NativeFile& file);

/// Makes the new file's contents durable, closes `file` and puts the new
/// file in the old one's place. On failure the new file is removed and the
/// old one is as it was.
FileFailure finishReplacement(Replacement& replacement, NativeFile file);

/// Removes the new file, already closed; the old one stays as it was.
void abandonReplacement(Replacement& replacement);

}  // namespace quilmar

#endif  // QUILMAR_PLATFORM_NATIVE_REPLACEMENT_H_
