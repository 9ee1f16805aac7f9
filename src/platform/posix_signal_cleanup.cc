#include "platform/posix_signal_cleanup.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <string.h>
#include <unistd.h>

namespace quilmar {

namespace {

// The signals that a handler can catch and whose default action ends the
// process (SIGKILL cannot be caught). A fault's signal is among them: sent
// from outside it ends the process as any other does, and one of the
// program's own faults still ends it once the handler has undone what it
// holds. The real-time signals end it too (isEndingSignal).
constexpr int kEndingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#if defined(__linux__)
    SIGSTKFLT, SIGIO, SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

// The signals that stop the process and that a handler can catch (SIGSTOP
// cannot be caught).
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

bool isEndingSignal(int signal) {
  for (int ending : kEndingSignals)
    if (signal == ending) return true;
#ifdef SIGRTMIN
  if (signal >= SIGRTMIN && signal <= SIGRTMAX) return true;
#endif
  return false;
}

bool isStopSignal(int signal) {
  for (int stop : kStopSignals)
    if (signal == stop) return true;
  return false;
}

// What the handlers undo. A handler may not allocate, so the name lives in
// a fixed buffer. Changed only with the ending signals held back, so the
// handlers never see it half changed.
struct HeldState {
  bool terminal = false;
  termios terminalSettings{};
  termios ownTerminalSettings{};
  bool file = false;
  int fileFolder = -1;
  char fileName[NAME_MAX + 1] = {};
};
HeldState gHeld;

// The dispositions the handlers took over, by signal number, put back
// when nothing that they undo is held.
struct sigaction gPrevious[NSIG];
bool gCaught[NSIG] = {};

// The signals held back, and held back while a handler runs: the ending
// and the stop signals, and the continue signal.
sigset_t handledSignals() {
  sigset_t set;
  ::sigemptyset(&set);
  for (int signal = 1; signal < NSIG; ++signal)
    if (isEndingSignal(signal) || isStopSignal(signal)) ::sigaddset(&set, signal);
  ::sigaddset(&set, SIGCONT);
  return set;
}

// Whether the terminal on standard input is the process's to set: it is
// in the terminal's foreground, or the terminal is not its controlling one
// (so no shell hands it over). In the background the shell has it.
bool terminalIsOurs() {
  const pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
  return foreground < 0 || foreground == ::getpgrp();
}

void setTerminal(const termios& settings) {
  if (terminalIsOurs()) ::tcsetattr(STDIN_FILENO, TCSANOW, &settings);
}

// Takes `signal`'s default action: blocked while its handler runs, the
// raised signal waits until it is let through, then acts at once. Returns
// only when that action stops the process and it is continued.
void actAsByDefault(int signal) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  ::sigemptyset(&byDefault.sa_mask);
  ::sigaction(signal, &byDefault, nullptr);
  sigset_t just;
  ::sigemptyset(&just);
  ::sigaddset(&just, signal);
  ::raise(signal);
  ::pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
}

extern "C" void undoAndEnd(int signal) {
  if (gHeld.terminal) setTerminal(gHeld.terminalSettings);
  if (gHeld.file) ::unlinkat(gHeld.fileFolder, gHeld.fileName, 0);
  // The process ends as if the signal had never been caught.
  actAsByDefault(signal);
}

extern "C" void putBackAndStop(int signal) {
  const int savedErrno = errno;
  // The terminal as the shell that takes it over expects it.
  setTerminal(gHeld.terminalSettings);
  struct sigaction handler;
  ::sigaction(signal, nullptr, &handler);
  actAsByDefault(signal);
  // Continued, or never stopped (the kernel drops a stop signal for a
  // process that no shell could continue): caught again, and the
  // program's own settings again.
  ::sigaction(signal, &handler, nullptr);
  setTerminal(gHeld.ownTerminalSettings);
  errno = savedErrno;
}

// Continued after any stop, an uncatchable one included, while the shell
// may have set the terminal its own way.
extern "C" void setOwnSettingsAgain(int) {
  const int savedErrno = errno;
  setTerminal(gHeld.ownTerminalSettings);
  errno = savedErrno;
}

// Catches the ending signals while anything is held, the stop and the
// continue signals while terminal settings are, and only then.
void catchWhileHeld() {
  struct sigaction handler {};
  handler.sa_mask = handledSignals();
  for (int signal = 1; signal < NSIG; ++signal) {
    bool wanted;
    if (isEndingSignal(signal)) {
      wanted = gHeld.terminal || gHeld.file;
      handler.sa_handler = undoAndEnd;
    } else if (isStopSignal(signal)) {
      wanted = gHeld.terminal;
      handler.sa_handler = putBackAndStop;
    } else if (signal == SIGCONT) {
      wanted = gHeld.terminal;
      handler.sa_handler = setOwnSettingsAgain;
    } else {
      continue;
    }
    if (wanted && !gCaught[signal]) {
      if (::sigaction(signal, nullptr, &gPrevious[signal]) != 0 ||
          gPrevious[signal].sa_handler == SIG_IGN)
        continue;
      gCaught[signal] = ::sigaction(signal, &handler, nullptr) == 0;
    } else if (!wanted && gCaught[signal]) {
      ::sigaction(signal, &gPrevious[signal], nullptr);
      gCaught[signal] = false;
    }
  }
}

}  // namespace

HeldBackSignals holdBackEndingSignals() {
  HeldBackSignals held;
  const sigset_t handled = handledSignals();
  ::pthread_sigmask(SIG_BLOCK, &handled, &held.previous);
  return held;
}

void letEndingSignalsThrough(const HeldBackSignals& held) {
  ::pthread_sigmask(SIG_SETMASK, &held.previous, nullptr);
}

void holdTerminalSettings(const termios& toPutBack, const termios& own) {
  const HeldBackSignals held = holdBackEndingSignals();
  gHeld.terminalSettings = toPutBack;
  gHeld.ownTerminalSettings = own;
  gHeld.terminal = true;
  catchWhileHeld();
  letEndingSignalsThrough(held);
}

void releaseTerminalSettings() {
  const HeldBackSignals held = holdBackEndingSignals();
  gHeld.terminal = false;
  catchWhileHeld();
  letEndingSignalsThrough(held);
}

bool holdTemporaryFile(int folder, const std::string& name) {
  if (name.size() >= sizeof gHeld.fileName) return false;
  const HeldBackSignals held = holdBackEndingSignals();
  gHeld.fileFolder = folder;
  ::memcpy(gHeld.fileName, name.c_str(), name.size() + 1);
  gHeld.file = true;
  catchWhileHeld();
  letEndingSignalsThrough(held);
  return true;
}

void releaseTemporaryFile() {
  const HeldBackSignals held = holdBackEndingSignals();
  gHeld.file = false;
  catchWhileHeld();
  letEndingSignalsThrough(held);
}

}  // namespace quilmar
