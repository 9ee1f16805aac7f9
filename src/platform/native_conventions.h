// The seam to what the platform's users are used to reading, where the
// companion programs speak to them: how the parts of a path are separated,
// and the command of the system's own that mends a file's line ends.
#ifndef QUILMAR_PLATFORM_NATIVE_CONVENTIONS_H_
#define QUILMAR_PLATFORM_NATIVE_CONVENTIONS_H_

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

}  // namespace quilmar

#endif  // QUILMAR_PLATFORM_NATIVE_CONVENTIONS_H_
