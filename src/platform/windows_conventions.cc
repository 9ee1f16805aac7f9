// What Windows users read: '\' separates a path's parts as '/' does, and
// PowerShell, which every Windows since Windows 7 has, mends line ends.
#include "platform/native_conventions.h"

namespace quilmar {

bool backslashSeparatesPaths() { return true; }

// The ISO 8859-1 encoding (code page 28591) maps each byte to one
// character and back, so the text that the regular expression rewrites
// stands for the file's bytes exactly; ReadAllBytes, unlike ReadAllText,
// takes no byte order mark for an encoding. Inside its quotes the script
// holds no $, %, double quote or backtick, so that cmd, a batch file and
// PowerShell all hand it to powershell as it stands; the names are taken
// in the folder the command runs in.
std::string_view lineEndConversion() {
  return "powershell -Command \"[IO.File]::WriteAllBytes('NEW.TRK', "
         "[Text.Encoding]::GetEncoding(28591).GetBytes(([Text.Encoding]::GetEncoding(28591)."
         "GetString([IO.File]::ReadAllBytes('OLD.TRK')) -replace '\\r*\\n', "
         "[Environment]::NewLine)))\"";
}

}  // namespace quilmar
