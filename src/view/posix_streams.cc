#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "view/streams.h"

namespace quilmar::view {

namespace {

std::string reasonOf(int error) { return ::strerror(error); }

// Writes until all of `bytes` is taken. A write that takes nothing gives
// no error code, and trying again would take nothing for ever: it ends the
// writing as a failure of its own.
bool writeAll(int handle, std::string_view bytes, std::string& reason) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(handle, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      reason = wrote < 0 ? reasonOf(errno) : std::string(kNothingWrittenReason);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

}  // namespace

// POSIX streams pass bytes unchanged: there is no line-end translation to
// turn off.
void prepareStandardStreams() {}

bool openInputStream(const std::string& path, InputStream& input, std::string& reason) {
  int handle;
  do handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (handle < 0 && errno == EINTR);
  if (handle < 0) {
    reason = reasonOf(errno);
    return false;
  }
  input = {handle, true};
  return true;
}

InputStream standardInput() { return {STDIN_FILENO, false}; }

void closeInputStream(InputStream& input) {
  if (input.ownsHandle) ::close(input.handle);
  input = {};
}

long long readInputStream(InputStream& input, char* buffer, std::size_t size, std::string& reason) {
  for (;;) {
    const ssize_t got = ::read(input.handle, buffer, size);
    if (got >= 0) return got;
    if (errno != EINTR) {
      reason = reasonOf(errno);
      return -1;
    }
  }
}

bool writeStandardOutput(std::string_view bytes, std::string& reason) {
  return writeAll(STDOUT_FILENO, bytes, reason);
}

void writeStandardError(std::string_view bytes) {
  std::string ignored;
  writeAll(STDERR_FILENO, bytes, ignored);
}

bool standardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

// A terminal takes the escapes as they come.
bool turnOnTerminalEscapes() { return true; }

void restoreStandardStreams() {}

}  // namespace quilmar::view
