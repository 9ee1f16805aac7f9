/*
 * Sends console bytes to standard output or to a borrowed string, and answers from flags that stay
 * false until noteConsoleFlags has run.
 */
#include "textio/console.h"

#include "platform/native_console.h"

namespace quilmar {

namespace {
// Not owned: the string must outlive the capture, which a null pointer ends.
std::string* gCapture = nullptr;
bool gStandardInputIsConsole = false;
bool gStandardOutputIsConsole = false;
}  // namespace

void writeConsole(std::string_view bytes) {
  if (gCapture != nullptr) {
    gCapture->append(bytes);
    return;
  }
  writeStandardOutput(bytes);
}

void captureConsole(std::string* sink) { gCapture = sink; }

void noteConsoleFlags() {
  gStandardInputIsConsole = standardInputIsConsole();
  gStandardOutputIsConsole = standardOutputIsConsole();
}

bool consoleIsInteractive() {
  return gCapture == nullptr && gStandardInputIsConsole && gStandardOutputIsConsole;
}

}  // namespace quilmar
