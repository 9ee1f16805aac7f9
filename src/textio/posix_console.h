// The console: byte writes to standard output and whether the user sits at
// an interactive terminal.
#ifndef QUILMAR_TEXTIO_POSIX_CONSOLE_H_
#define QUILMAR_TEXTIO_POSIX_CONSOLE_H_

#include <string>
#include <string_view>

namespace quilmar {

/// Writes `bytes` to standard output as they are. A console that refuses
/// them (a closed pipe, a full disk) loses them: there is nowhere left to
/// tell the user.
void writeConsole(std::string_view bytes);

/// Sends console bytes to `*sink` instead of standard output while it is not
/// null, so that a whole run can be checked inside one process.
void captureConsole(std::string* sink);

/// Reads, once, whether standard input and standard output are terminals.
void noteConsoleFlags();

/// Whether both standard input and standard output were terminals when
/// noteConsoleFlags ran. Never true while the console is captured.
bool consoleIsInteractive();

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_POSIX_CONSOLE_H_
