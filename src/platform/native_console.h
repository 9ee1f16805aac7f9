// The seam to the operating system's console: byte writes to standard
// output and standard error, whether standard input and output are an interactive console, the
// wait for one key, and UTF-8 text shown as its letters.
#ifndef QUILMAR_PLATFORM_NATIVE_CONSOLE_H_
#define QUILMAR_PLATFORM_NATIVE_CONSOLE_H_

#include <string>
#include <string_view>

namespace quilmar {

/// Writes `bytes` to standard output as they are. True when the output took
/// them all; false when it refused some (a closed pipe, a full disk, a write
/// that took nothing), with the system's words for why in `reason` where
/// the caller asks. quilmar itself ignores a refusal: there is nowhere left
/// to tell the user; the companion programs end with it.
bool writeStandardOutput(std::string_view bytes, std::string* reason = nullptr);

/// Writes `bytes` to standard error as they are, as far as it takes them,
/// with nothing allocated (also for the words of an ending when memory has
/// run out): a line ends in what the text holds (LF) on every system, never
/// in a line end of the C runtime's text mode. A failure is ignored: there
/// is nowhere left to tell it.
void writeStandardErrorAsIs(std::string_view bytes);

/// Whether standard input is an interactive console: a redirected stream, a
/// file, a pipe or another device is not.
bool standardInputIsConsole();

/// Whether standard output is an interactive console.
bool standardOutputIsConsole();

/// Waits briefly, discards every key typed ahead, then waits for one key
/// press and reads it without echo; the interrupt key counts as a key. The
/// console's settings are as they were when it returns.
void waitForKey();

/// Lets a console on standard output or standard error show the UTF-8 text
/// the program writes as the letters it stands for, where the console would
/// take its bytes in another code page (Windows), and puts the console's
/// code page back when the program ends, also when it is interrupted.
void showUtf8OnConsole();

/// Puts back at once what showUtf8OnConsole changed, for an ending that
/// skips the process's exit handlers.
void restoreConsoleCodePage();

}  // namespace quilmar

#endif  // QUILMAR_PLATFORM_NATIVE_CONSOLE_H_
