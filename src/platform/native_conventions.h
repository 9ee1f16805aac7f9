// The seam to what the platform's users are used to reading, where the
// companion programs speak to them: how the parts of a path are separated,
// and the commands of the system's own that mend a file: its line ends,
// its encoding, its separators, its first line, its end.
#ifndef QUILMAR_PLATFORM_NATIVE_CONVENTIONS_H_
#define QUILMAR_PLATFORM_NATIVE_CONVENTIONS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace quilmar {

/// Whether a backslash separates the parts of a path, as '/' does (Windows),
/// rather than being a byte of a name (POSIX).
bool backslashSeparatesPaths();

/// A command the system itself has, typed at its usual command prompt, that
/// makes every line end of a file CR LF and leaves every other byte as it
/// is: each LF, with the run of CRs before it, becomes one CR LF, so that a
/// file that already has CR LF, or mixes both, comes out right and running
/// it twice changes nothing more. On POSIX a filter (sed); on Windows a
/// PowerShell command, from cmd or PowerShell alike, that reads OLD.TRK and
/// writes NEW.TRK in the current folder.
std::string_view lineEndConversion();

// The commands below mend a file in one way each, in the same form as
// lineEndConversion: on POSIX a filter, on Windows a PowerShell command
// that reads OLD.TRK and writes NEW.TRK, every other byte as it is.

/// Converts a UTF-16 file to one byte a character (code page 437): in the
/// byte order its mark gives (`marked`), or else big or little endian.
std::string utf16Conversion(bool marked, bool bigEndian);

/// Removes the UTF-8 byte order mark, EF BB BF, that starts the file.
std::string utf8MarkRemoval();

/// Puts a comma for every `separator` (';' or a tab).
std::string separatorReplacement(char separator);

/// Removes the file's first line, its line end included.
std::string firstLineRemoval();

/// Keeps the file's first `bytes` bytes, and drops the rest.
std::string fileCut(uint64_t bytes);

/// Puts a CR LF before the byte at `offset`, line `line` and column
/// `column` (counted from 1, in bytes) of the file.
std::string lineEndInsertion(uint64_t offset, uint64_t line, uint64_t column);

}  // namespace quilmar

#endif  // QUILMAR_PLATFORM_NATIVE_CONVENTIONS_H_
