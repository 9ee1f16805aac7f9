// The process seam on Windows: no retry dialog for a failing drive, the
// processors of the affinity mask, and the command tail taken from the
// command line as typed, in UTF-16.
#include <windows.h>

#include <bit>

#include "platform/command_tail.h"
#include "platform/native_process.h"
#include "platform/windows_text.h"

namespace quilmar {

// A drive that is not ready or a medium that fails is reported to the
// program at once, never answered by a dialog asking the user to retry. A
// pipe whose reader went away fails the write by itself: Windows has no
// signal for it.
void prepareProcess() { ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX); }

// Those of the process's processor group that its affinity mask allows.
int availableProcessors() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
    return std::popcount(static_cast<unsigned long long>(process));
  SYSTEM_INFO info;
  ::GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

// The C runtime's argv would hold the words in the ANSI code page, every
// letter outside it turned into '?': the tail is taken from the whole
// command line instead.
std::string commandTail(int, char**) {
  return std::string(skipProgramName(utf8FromWide(::GetCommandLineW())));
}

}  // namespace quilmar
