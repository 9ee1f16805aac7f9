// The seam to the operating system's directories, for finding a file
// regardless of case where the file system matches names byte for byte.
// A name is looked up one folder at a time, each folder held open while
// its entries are looked at, so that the folder listed, the entry checked
// and the folder entered next are one and the same whatever others rename
// meanwhile.
#ifndef QUILMAR_PLATFORM_NATIVE_DIRECTORY_H_
#define QUILMAR_PLATFORM_NATIVE_DIRECTORY_H_

#include <string>
#include <vector>

#include "platform/native_files.h"

namespace quilmar {

/// Opens the folder at `path` ("/" and "." among them) to look up entries
/// in it, nothing more: that needs only the permission to search it.
FileFailure openFolder(const std::string& path, NativeFile& folder);

/// Opens entry `name` of `folder` as a folder, as openFolder does.
/// With `refuseLink` an entry that is a symbolic link is refused
/// (kAccessDenied) instead of followed.
FileFailure openSubfolder(NativeFile folder, const std::string& name, bool refuseLink,
                          NativeFile& subfolder);

/// What one entry of a folder is, told by one look at it, a final link not
/// followed.
enum class EntryState {
  kExists,        // there, and no symbolic link
  kLink,          // a symbolic link, not planted by others
  kPlantedLink,   // a link that another user planted where anyone may plant one
  kMissing,       // no entry of that name
  kUnknown,       // the system would not say (no search permission, ...)
};

/// Looks at entry `name` of `folder`. A planted link is a symbolic link in
/// a folder where others may plant links (isSharedFolder), owned neither
/// by this process's user nor by the folder's owner. The system refuses to
/// follow such a link by its own name where it guards links
/// (fs.protected_symlinks); a name matched regardless of case must not lead
/// there either, guarded or not.
EntryState probeEntry(NativeFile folder, const std::string& name);

/// Whether others may plant links in `folder`: a sticky folder that others
/// may write, as /tmp is.
bool isSharedFolder(NativeFile folder);

/// The names in `folder`, in the system's order, "." and ".." among them;
/// none when it cannot be read, and then why.
FileFailure listDirectory(NativeFile folder, std::vector<std::string>& names);

}  // namespace quilmar

#endif  // QUILMAR_PLATFORM_NATIVE_DIRECTORY_H_
