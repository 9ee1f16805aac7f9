// The console as the endings and the usage text use it: byte writes to
// standard output, which a test may capture, and whether the user sits at
// an interactive console.
#ifndef QUILMAR_TEXTIO_CONSOLE_H_
#define QUILMAR_TEXTIO_CONSOLE_H_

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

/// Reads, once, whether standard input and standard output are consoles.
void noteConsoleFlags();

/// Whether both standard input and standard output were consoles when
/// noteConsoleFlags ran. Never true while the console is captured.
bool consoleIsInteractive();

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_CONSOLE_H_
