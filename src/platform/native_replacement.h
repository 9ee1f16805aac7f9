// The seam for replacing a file whole: the new contents are written to a
// file of their own beside it, which takes the old one's place only when
// complete, so that a failure or an ending signal part-way leaves the old
// file as it was and no new file behind. Also what tells two names of one
// file apart from names of two files (FileIdentity, in native_files.h).
#ifndef QUILMAR_PLATFORM_NATIVE_REPLACEMENT_H_
#define QUILMAR_PLATFORM_NATIVE_REPLACEMENT_H_

#include <cstdint>
#include <string>

#include "platform/native_files.h"

namespace quilmar {

/// The identity of an open regular file; unknown for anything else (a
/// device or a pipe is never replaced) and when the system does not say.
FileIdentity regularFileIdentity(NativeFile file);

/// The identity of the regular file that `found` leads to, links followed
/// (but for a link the lookup refuses); unknown as for regularFileIdentity,
/// and when there is no such file.
FileIdentity regularFileIdentityAt(const FoundPath& found);

/// A replacement under way: the file to be replaced and the new file.
struct Replacement {
  /// The file to be replaced: on POSIX its name in `folder`, on Windows
  /// its full path.
  std::string target;
  /// The new file's name (on POSIX in `folder`); empty while the new file
  /// has no name, where the system makes it unnamed and it gets one only
  /// once complete.
  std::string temporary;
  /// On POSIX the folder of both, held while the replacement is under way.
  HeldFolder folder;
  bool active = false;
  bool isActive() const { return active; }
};

/// Creates an empty new file to take the place of `source`, the regular
/// file that `found` leads to (links followed), and opens it for writing as
/// `file`. It is refused, and fails as opening `source` for writing fails,
/// wherever the user may not write `source` (its permissions, a read-only
/// medium, a program being run). The new file is made in `source`'s folder
/// and gets its owner, group, permissions and extended attributes (an
/// access control list among them); where one of these cannot be given, or
/// `found` no longer leads to `source`, nothing is created and the failure
/// is kAccessDenied. Until finishReplacement or abandonReplacement an ending
/// signal leaves no new file behind.
FileFailure beginReplacement(const FoundPath& found, const FileIdentity& source,
                             Replacement& replacement, NativeFile& file);

/// Makes the new file's contents durable, closes `file` and puts the new
/// file in the old one's place in one step. On failure the new file is
/// removed and the old one is as it was.
FileFailure finishReplacement(Replacement& replacement, NativeFile file);

/// Removes the new file, already closed; the old one stays as it was.
void abandonReplacement(Replacement& replacement);

}  // namespace quilmar

#endif  // QUILMAR_PLATFORM_NATIVE_REPLACEMENT_H_
