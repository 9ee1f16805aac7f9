// What a signal that ends the program from outside (hangup, interrupt,
// quit, terminate) must undo first: terminal settings the program changed,
// a half-written file of its own. While anything is held here, those
// signals are caught; the one handler undoes what is held, then the signal
// ends the process as it would have without the handler. A signal the
// program was started with ignored stays ignored.
#ifndef QUILMAR_PLATFORM_POSIX_SIGNAL_CLEANUP_H_
#define QUILMAR_PLATFORM_POSIX_SIGNAL_CLEANUP_H_

#include <signal.h>
#include <termios.h>

#include <string>

namespace quilmar {

/// The signal mask from before holdBackEndingSignals.
struct HeldBackSignals {
  sigset_t previous;
};

/// Holds the ending signals back until letEndingSignalsThrough, so that a
/// step and the note of what it left to undo happen as one.
HeldBackSignals holdBackEndingSignals();
void letEndingSignalsThrough(const HeldBackSignals& held);

/// The settings of the terminal on standard input to put back at an ending
/// signal, until releaseTerminalSettings.
void holdTerminalSettings(const termios& settings);
void releaseTerminalSettings();

/// The file `name` in the folder open as `folder` to remove at an ending
/// signal, until releaseTemporaryFile. Call with the ending signals held
/// back, so that no signal falls between the file's creation and this.
/// False, holding nothing, when the name is too long to be kept.
bool holdTemporaryFile(int folder, const std::string& name);
void releaseTemporaryFile();

}  // namespace quilmar

#endif  // QUILMAR_PLATFORM_POSIX_SIGNAL_CLEANUP_H_
