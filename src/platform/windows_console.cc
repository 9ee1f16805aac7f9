// The console seam on Windows: WriteFile on the standard output handle, so
// that bytes go out as they are (no text-mode translation of line ends),
// and GetConsoleMode on the standard handles, which only a real console
// answers: NUL, a file or a pipe does not.
#include <windows.h>

#include "platform/native_console.h"

namespace quilmar {

namespace {
bool isConsole(DWORD standardHandle) {
  DWORD mode;
  return ::GetConsoleMode(::GetStdHandle(standardHandle), &mode) != 0;
}
}  // namespace

void writeStandardOutput(std::string_view bytes) {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!::WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written == 0)
      return;
    bytes.remove_prefix(written);
  }
}

bool standardInputIsConsole() { return isConsole(STD_INPUT_HANDLE); }

bool standardOutputIsConsole() { return isConsole(STD_OUTPUT_HANDLE); }

}  // namespace quilmar
