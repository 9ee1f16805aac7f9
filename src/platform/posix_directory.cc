// The directory seam on POSIX: lstat(2) and readdir(3).
#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/native_directory.h"
#include "platform/posix_file_failure.h"

namespace quilmar {

EntryState probeEntry(const std::string& path) {
  struct stat status;
  if (::lstat(path.c_str(), &status) == 0) return EntryState::kExists;
  return errno == ENOENT ? EntryState::kMissing : EntryState::kUnknown;
}

FileFailure listDirectory(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return failureOfErrno(errno);
  while (dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return FileFailure::kNone;
}

// The rule that Linux applies with fs.protected_symlinks: in a sticky
// directory that others may write, a link is followed only for its owner
// or when the directory's owner owns it.
bool isLinkPlantedByOthers(const std::string& directory, const std::string& path) {
  struct stat link, folder;
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return false;
  if (::stat(directory.c_str(), &folder) != 0) return false;
  const bool sharedFolder = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return sharedFolder && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid;
}

}  // namespace quilmar
