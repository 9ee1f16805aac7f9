#include "textio/program_endings.h"

#include <cstdlib>

#include "platform/native_console.h"
#include "textio/console.h"
#include "textio/file_services.h"
#include "textio/text_storage.h"

namespace quilmar {

namespace {

uint16_t gErrorState = 0;

}  // namespace

void closeAllFiles() {
  OpenFiles& files = openFiles();
  if (files.input != nullptr) closeInputFile(*files.input);
  if (files.output != nullptr) closeOutputFile(*files.output, /*complete=*/errorState() == 0);
}

int runFailureEnding(const RunTimeError& first) {
  RunTimeError current = first;
  for (;;) {
    gErrorState = current.number;
    writeConsole(formatErrorReport(current).text());
    try {
      closeAllFiles();
      break;
    } catch (const RunTimeError& duringClose) {
      // The file whose closing failed has released itself; the next round
      // reports this failure and closes whatever is still open.
      current = duringClose;
    }
  }
  if (gErrorState != 0 && consoleIsInteractive()) {
    writeConsole("\r\n");
    writeConsole("Hit any key to return to system");
    waitForKey();
    writeConsole("\r\n");
  }
  return first.number;
}

void endOutOfMemory(const RunTimeError& failure) {
  // Set on the one thread that comes here, the main thread.
  static bool ending = false;
  if (ending) std::_Exit(kOutOfMemory);
  ending = true;
  std::_Exit(runFailureEnding(failure));
}

int endProgram() {
  gErrorState = 0;
  closeAllFiles();
  return 0;
}

uint16_t errorState() { return gErrorState; }

void resetErrorState() { gErrorState = 0; }

void startFreshRun() {
  resetErrorState();
  resetTextStorage();
  openFiles() = OpenFiles();
}

}  // namespace quilmar
