// What a signal must undo before it ends or stops the program: terminal
// settings the program changed, a half-written file of its own. While
// anything is held here, every signal that a handler can catch and whose
// default ends the process is caught (hangup, interrupt, quit, terminate,
// the user's and the timers' signals, a fault's signal sent from outside,
// ...); the one handler undoes what is held, then the signal ends the
// process as it would have without the handler. While terminal settings
// are held, the stop signals are caught as well: the terminal is put back
// before the process stops and the program's own settings are set again
// when it is continued, as a shell's `fg` continues it. A signal the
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

/// Holds the ending signals and the stop signals back until
/// letEndingSignalsThrough, so that a step and the note of what it left to
/// undo happen as one.
HeldBackSignals holdBackEndingSignals();
void letEndingSignalsThrough(const HeldBackSignals& held);

/// The settings of the terminal on standard input to put back at an ending
/// signal or a stop (`toPutBack`), and the program's own to set again when
/// it is continued after a stop (`own`), until releaseTerminalSettings.
/// Only while the process is in the terminal's foreground (or the terminal
/// is not its controlling one): in the background the terminal belongs to
/// the shell, and the process stops when it reads or sets it.
void holdTerminalSettings(const termios& toPutBack, const termios& own);
void releaseTerminalSettings();

/// The file `name` in the folder open as `folder` to remove at an ending
/// signal, until releaseTemporaryFile. Call with the ending signals held
/// back, so that no signal falls between the file's creation and this.
/// False, holding nothing, when the name is too long to be kept.
bool holdTemporaryFile(int folder, const std::string& name);
void releaseTemporaryFile();

}  // namespace quilmar

#endif  // QUILMAR_PLATFORM_POSIX_SIGNAL_CLEANUP_H_
