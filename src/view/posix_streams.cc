#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "view/streams.h"

namespace quilmar::view {

namespace {

std::string reasonOf(int error) { return ::strerror(error); }

bool writeAll(int handle, std::string_view bytes, int& error) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(handle, bytes.data(), bytes.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

}  // namespace

void prepareStandardStreams() {}

bool openInput(const std::string& path, InputStream& input, std::string& reason) {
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

void closeInput(InputStream& input) {
  if (input.ownsHandle) ::close(input.handle);
  input = {};
}

long long readSome(InputStream& input, char* buffer, std::size_t size, std::string& reason) {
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
  int error = 0;
  if (writeAll(STDOUT_FILENO, bytes, error)) return true;
  reason = reasonOf(error);
  return false;
}

void writeStandardError(std::string_view bytes) {
  int ignored = 0;
  writeAll(STDERR_FILENO, bytes, ignored);
}

bool standardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

// A terminal takes the escapes as they come.
bool turnOnTerminalEscapes() { return true; }

void restoreStandardStreams() {}

}  // namespace quilmar::view
