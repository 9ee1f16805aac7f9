// The process seam on Windows: no retry dialog for a failing drive, and the
// command tail taken from the command line as typed, in UTF-16.
#include <windows.h>

#include "command_line.h"
#include "platform/native_process.h"
#include "platform/windows_text.h"

namespace quilmar {

// A drive that is not ready or a medium that fails is reported to the
// program at once, never answered by a dialog asking the user to retry. A
// pipe whose reader went away fails the write by itself: Windows has no
// signal for it.
void prepareProcess() { ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX); }

// The C runtime's argv would hold the words in the ANSI code page, every
// letter outside it turned into '?': the tail is taken from the whole
// command line instead.
std::string commandTail(int, char**) {
  return std::string(skipProgramName(utf8FromWide(::GetCommandLineW())));
}

}  // namespace quilmar
