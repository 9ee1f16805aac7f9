// What Windows users read: '\' separates a path's parts as '/' does, and
// PowerShell, which every Windows since Windows 7 has, mends line ends.
#include "platform/native_conventions.h"

#include <string>

namespace quilmar {

bool backslashSeparatesPaths() { return true; }

// The ISO 8859-1 encoding (code page 28591) maps each byte to one
// character and back, so the text that the regular expression rewrites
// stands for the file's bytes exactly; ReadAllBytes, unlike ReadAllText,
// takes no byte order mark for an encoding. Inside its quotes the script
// holds no $, %, double quote or backtick, so that cmd, a batch file and
// PowerShell all hand it to powershell as it stands; the names are taken
// in the folder the command runs in.
namespace {

// The script that writes NEW.TRK from `text`, an expression over the text
// OLD.TRK holds, byte for character (kOldText), as lineEndConversion does.
constexpr std::string_view kOldText =
    "[Text.Encoding]::GetEncoding(28591).GetString([IO.File]::ReadAllBytes('OLD.TRK'))";
std::string bytesRewrite(const std::string& text) {
  return "powershell -Command \"[IO.File]::WriteAllBytes('NEW.TRK', "
         "[Text.Encoding]::GetEncoding(28591).GetBytes(" + text + "))\"";
}

}  // namespace

std::string_view lineEndConversion() {
  return "powershell -Command \"[IO.File]::WriteAllBytes('NEW.TRK', "
         "[Text.Encoding]::GetEncoding(28591).GetBytes(([Text.Encoding]::GetEncoding(28591)."
         "GetString([IO.File]::ReadAllBytes('OLD.TRK')) -replace '\\r*\\n', "
         "[Environment]::NewLine)))\"";
}

}  // namespace quilmar

namespace quilmar {

// ReadAllText reads a byte order mark and drops it; the encoding named
// holds where there is none.
std::string utf16Conversion(bool, bool bigEndian) {
  return std::string("powershell -Command \"[IO.File]::WriteAllBytes('NEW.TRK', "
                     "[Text.Encoding]::GetEncoding(437).GetBytes([IO.File]::ReadAllText('OLD.TRK', "
                     "[Text.Encoding]::") +
         (bigEndian ? "BigEndianUnicode" : "Unicode") + ")))\"";
}

std::string utf8MarkRemoval() {
  return bytesRewrite(std::string(kOldText) + ".Substring(3)");
}

std::string separatorReplacement(char separator) {
  return bytesRewrite(std::string(kOldText) + ".Replace(" +
                      (separator == '\t' ? std::string("[char]9") : "'" + std::string(1, separator) + "'") +
                      ", ',')");
}

std::string firstLineRemoval() {
  return bytesRewrite("(" + std::string(kOldText) + " -replace '^[^\\n]*\\n', '')");
}

std::string fileCut(uint64_t bytes) {
  return bytesRewrite(std::string(kOldText) + ".Substring(0, " + std::to_string(bytes) + ")");
}

std::string lineEndInsertion(uint64_t offset, uint64_t, uint64_t) {
  return bytesRewrite(std::string(kOldText) + ".Insert(" + std::to_string(offset) +
                      ", [Environment]::NewLine)");
}

}  // namespace quilmar
