// Helpers that the tests share, the units' and the whole program's.
#ifndef QUILMAR_TESTING_TEST_SUPPORT_H_
#define QUILMAR_TESTING_TEST_SUPPORT_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "textio/run_time_error.h"

namespace quilmar::test_support {

/// The error number `action` raises, or 0 when it returns.
template <typename Action>
uint16_t errorOf(Action action) {
  try {
    action();
  } catch (const RunTimeError& error) {
    return error.number;
  }
  return 0;
}

/// `text` with its control bytes, bytes from 127 up and backslashes
/// spelled out (\r, \n, \t, \xHH), for failure messages that show every byte.
inline std::string visible(std::string_view text) {
  std::string shown;
  for (unsigned char byte : text) {
    if (byte == '\\') {
      shown += "\\\\";
    } else if (byte == '\r') {
      shown += "\\r";
    } else if (byte == '\n') {
      shown += "\\n";
    } else if (byte == '\t') {
      shown += "\\t";
    } else if (byte < 32 || byte >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      shown += hex;
    } else {
      shown += static_cast<char>(byte);
    }
  }
  return shown;
}

/// The bytes of the file at `path`; empty when it cannot be read.
std::string readFile(const std::string& path);

/// The paths of the files in `folder` whose names end in `suffix`, hidden
/// ones left out, in name order.
std::vector<std::string> filesIn(const std::string& folder, const std::string& suffix = "");

/// A fresh directory under the system's temporary directory, open to every
/// user (so that a run as another user can work in it), removed with
/// everything in it when it goes, write permission that a test took away
/// given back first.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  /// path() + "/" + name.
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  /// Writes `bytes` to file `name` here and returns its path.
  std::string write(const std::string& name, std::string_view bytes) const;

 private:
  std::string path_;
};

}  // namespace quilmar::test_support

#endif  // QUILMAR_TESTING_TEST_SUPPORT_H_
