// The console seam on POSIX: write(2) on descriptors 1 and 2, isatty(3) on
// 0 and 1. A terminal takes the bytes in the character set of its own choosing.
#include <errno.h>
#include <unistd.h>

#include <cstring>

#include "platform/native_console.h"

namespace quilmar {

namespace {
bool writeAll(int descriptor, std::string_view bytes, std::string* reason) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that takes nothing reports no error, and takes nothing more.
      if (reason != nullptr) *reason = written < 0 ? std::strerror(errno) : "a write took no bytes";
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}
}  // namespace

bool writeStandardOutput(std::string_view bytes, std::string* reason) {
  return writeAll(STDOUT_FILENO, bytes, reason);
}

void writeStandardErrorAsIs(std::string_view bytes) { writeAll(STDERR_FILENO, bytes, nullptr); }

bool standardInputIsConsole() { return ::isatty(STDIN_FILENO) == 1; }

bool standardOutputIsConsole() { return ::isatty(STDOUT_FILENO) == 1; }

void showUtf8OnConsole() {}

void restoreConsoleCodePage() {}

}  // namespace quilmar
