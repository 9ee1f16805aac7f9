// The command line's words on Windows. The C runtime's argv holds them in
// the ANSI code page, every letter outside it turned into '?', so that a
// file named in any other letters could not be found: they are split from
// the UTF-16 command line instead, by the system's own rules for quotes and
// backslashes (CommandLineToArgvW), and turned into UTF-8. Kept in a file
// of its own, so that quilmar.exe, which reads its command tail whole, does
// not import the shell's library.
#include <windows.h>
#include <shellapi.h>

#include "platform/native_arguments.h"
#include "platform/windows_text.h"

namespace quilmar {

std::vector<std::string> commandArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  // Only a system out of memory refuses: argv is still better than nothing.
  if (words == nullptr) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(utf8FromWide(words[i]));
  ::LocalFree(words);
  return arguments;
}

}  // namespace quilmar
