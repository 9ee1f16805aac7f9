/*
 * Makes a scratch directory that lives as long as its TempDir object, and reads files back or
 * lists them for a test to compare.
 */
#include "testing/test_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace quilmar::test_support {

TempDir::TempDir() {
  std::random_device random;
  // A false return means the name is taken, so another is tried; other failures throw.
  do {
    path_ = (std::filesystem::temp_directory_path() / ("quilmar-test-" + std::to_string(random())))
                .string();
  } while (!std::filesystem::create_directory(path_));
  // The umask may have narrowed the mode at creation.
  std::filesystem::permissions(path_, std::filesystem::perms::all);
}

TempDir::~TempDir() {
  std::error_code ignored;
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // This must precede the step into the directory, which could not be listed otherwise; for a
    // link it would change the target.
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, std::string_view bytes) const {
  const std::string path = file(name);
  // The temporary stream is closed by the end of the statement, before the caller gets the path.
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  return path;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> filesIn(const std::string& folder, const std::string& suffix) {
  std::vector<std::string> paths;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    const std::string name = entry.path().filename().string();
    if (name[0] != '.' && name.ends_with(suffix)) paths.push_back(folder + "/" + name);
  }
  // Directory iteration promises no order.
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace quilmar::test_support
