/*
 * Sends bytes to a captured string or standard output, chosen at each call by one shared pointer;
 * the terminal flags stay false until noteConsoleFlags runs.
 */
#include "textio/posix_console.h"

#include <errno.h>
#include <unistd.h>

namespace quilmar {

namespace {
std::string* gCapture = nullptr;
bool gStandardInputIsTerminal = false;
bool gStandardOutputIsTerminal = false;
}  // namespace

void writeConsole(std::string_view bytes) {
  if (gCapture != nullptr) {
    gCapture->append(bytes);
    return;
  }
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    // A write may be partial: if 4 of 10 bytes go, the loop retries the other 6.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

// Only the pointer is kept, so the string must outlive the capture.
void captureConsole(std::string* sink) { gCapture = sink; }

void noteConsoleFlags() {
  gStandardInputIsTerminal = ::isatty(STDIN_FILENO) == 1;
  gStandardOutputIsTerminal = ::isatty(STDOUT_FILENO) == 1;
}

bool consoleIsInteractive() {
  return gCapture == nullptr && gStandardInputIsTerminal && gStandardOutputIsTerminal;
}

}  // namespace quilmar
