// The directory seam on POSIX: folders held as descriptors that serve only
// to look up names in them (O_PATH where the system has it), fstatat(2) and
// readdir(3) relative to them.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/native_directory.h"
#include "platform/posix_file_failure.h"

namespace quilmar {

namespace {

// A folder opened to look names up in, not to read: that needs only the
// permission to search it, as a path through it does.
#if defined(O_PATH)
constexpr int kLookupOnly = O_PATH;
#elif defined(O_SEARCH)
constexpr int kLookupOnly = O_SEARCH;
#else
constexpr int kLookupOnly = O_RDONLY;
#endif

int descriptor(NativeFile file) { return static_cast<int>(file); }

FileFailure openFolderAt(int at, const char* name, int flags, NativeFile& folder) {
  int fd;
  do {
    fd = ::openat(at, name, kLookupOnly | O_DIRECTORY | O_CLOEXEC | flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return failureOfErrno(errno);
  folder = fd;
  return FileFailure::kNone;
}

bool isShared(const struct stat& folder) {
  return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

}  // namespace

FileFailure openFolder(const std::string& path, NativeFile& folder) {
  return openFolderAt(AT_FDCWD, path.c_str(), 0, folder);
}

FileFailure openSubfolder(NativeFile folder, const std::string& name, bool refuseLink,
                          NativeFile& subfolder) {
  return openFolderAt(descriptor(folder), name.c_str(), refuseLink ? O_NOFOLLOW : 0, subfolder);
}

// The rule that Linux applies with fs.protected_symlinks: in a sticky
// directory that others may write, a link is followed only for its owner
// or when the directory's owner owns it.
EntryState probeEntry(NativeFile folder, const std::string& name) {
  struct stat entry;
  if (::fstatat(descriptor(folder), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? EntryState::kMissing : EntryState::kUnknown;
  if (!S_ISLNK(entry.st_mode)) return EntryState::kExists;
  struct stat parent;
  if (::fstat(descriptor(folder), &parent) != 0 || !isShared(parent)) return EntryState::kLink;
  return entry.st_uid != ::geteuid() && entry.st_uid != parent.st_uid ? EntryState::kPlantedLink
                                                                      : EntryState::kLink;
}

bool isSharedFolder(NativeFile folder) {
  struct stat status;
  return ::fstat(descriptor(folder), &status) == 0 && isShared(status);
}

FileFailure listDirectory(NativeFile folder, std::vector<std::string>& names) {
  names.clear();
  const int fd = ::openat(descriptor(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return failureOfErrno(errno);
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    const int error = errno;
    ::close(fd);
    return failureOfErrno(error);
  }
  while (dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return FileFailure::kNone;
}

}  // namespace quilmar
