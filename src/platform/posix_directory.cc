// The directory seam on POSIX: lstat(2) and readdir(3).
#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

#include "platform/native_directory.h"

namespace quilmar {

EntryState probeEntry(const std::string& path) {
  struct stat status;
  if (::lstat(path.c_str(), &status) == 0) return EntryState::kExists;
  return errno == ENOENT ? EntryState::kMissing : EntryState::kUnknown;
}

std::vector<std::string> listDirectory(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

}  // namespace quilmar
