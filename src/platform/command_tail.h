// The command tail from what the system hands a program: the words of
// argv joined, or a whole command line with the program's name skipped.
// Shared by the platforms' process seams; no system call of its own.
#ifndef QUILMAR_PLATFORM_COMMAND_TAIL_H_
#define QUILMAR_PLATFORM_COMMAND_TAIL_H_

#include <string>
#include <string_view>

namespace quilmar {

/// The program's arguments joined with single blanks, as one command tail.
std::string joinArguments(int argc, const char* const* argv);

/// What follows the program's name in a whole command line (Windows hands
/// a program nothing else), the name skipped as the C runtime skips it: a
/// name that starts with a double quote runs to the next one, any other to
/// the first blank or tab; then the blanks and tabs after it.
std::string_view skipProgramName(std::string_view commandLine);

}  // namespace quilmar

#endif  // QUILMAR_PLATFORM_COMMAND_TAIL_H_
