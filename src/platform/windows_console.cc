// The console seam on Windows: WriteFile on the standard output and error
// handles, so that bytes go out as they are (no text-mode translation of
// line ends), and GetConsoleMode on the standard handles, which only a real console
// answers: NUL, a file or a pipe does not. A console takes the bytes
// written to it in its output code page, which SetConsoleOutputCP sets for
// the console and so for every program in it: UTF-8 while the program
// runs, the code page it had once the program has ended.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/native_console.h"

namespace quilmar {

namespace {
bool isConsole(DWORD standardHandle) {
  DWORD mode;
  return ::GetConsoleMode(::GetStdHandle(standardHandle), &mode) != 0;
}

// The console's own code page, while the program has it set to UTF-8.
UINT savedOutputCodePage = 0;

void restoreOutputCodePage() {
  if (savedOutputCodePage == 0) return;
  ::SetConsoleOutputCP(savedOutputCodePage);
  savedOutputCodePage = 0;
}

// Ctrl+C or a closed console window: FALSE lets the system's own handling
// end the process once the code page is back.
BOOL WINAPI restoreOnInterrupt(DWORD) {
  if (savedOutputCodePage != 0) ::SetConsoleOutputCP(savedOutputCodePage);
  return FALSE;
}

bool writeAll(DWORD standardHandle, std::string_view bytes, std::string* reason) {
  const HANDLE handle = ::GetStdHandle(standardHandle);
  while (!bytes.empty()) {
    DWORD written = 0;
    const BOOL wrote =
        ::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    if (!wrote || written == 0) {
      // A write that takes nothing reports no error, and takes nothing more.
      if (reason != nullptr)
        *reason = !wrote ? "Windows error " + std::to_string(::GetLastError())
                         : "a write took no bytes";
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}
}  // namespace

bool writeStandardOutput(std::string_view bytes, std::string* reason) {
  return writeAll(STD_OUTPUT_HANDLE, bytes, reason);
}

void writeStandardErrorAsIs(std::string_view bytes) { writeAll(STD_ERROR_HANDLE, bytes, nullptr); }

bool standardInputIsConsole() { return isConsole(STD_INPUT_HANDLE); }

bool standardOutputIsConsole() { return isConsole(STD_OUTPUT_HANDLE); }

void showUtf8OnConsole() {
  if (savedOutputCodePage != 0 || (!standardOutputIsConsole() && !isConsole(STD_ERROR_HANDLE)))
    return;
  const UINT codePage = ::GetConsoleOutputCP();
  if (codePage == 0 || codePage == CP_UTF8 || !::SetConsoleOutputCP(CP_UTF8)) return;
  savedOutputCodePage = codePage;
  std::atexit(restoreOutputCodePage);
  ::SetConsoleCtrlHandler(restoreOnInterrupt, TRUE);
}

void restoreConsoleCodePage() { restoreOutputCodePage(); }

}  // namespace quilmar
