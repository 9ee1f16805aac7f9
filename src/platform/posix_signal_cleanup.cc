#include "platform/posix_signal_cleanup.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <string.h>
#include <unistd.h>

namespace quilmar {

namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
constexpr int kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// What the handler undoes. A handler may not allocate, so the name lives in
// a fixed buffer. Changed only with the ending signals held back, so the
// handler never sees it half changed.
struct HeldState {
  bool terminal = false;
  termios terminalSettings{};
  bool file = false;
  int fileFolder = -1;
  char fileName[NAME_MAX + 1] = {};
};
HeldState gHeld;

// The dispositions the handler took over, put back when nothing is held.
struct sigaction gPrevious[kEndingSignalCount];
bool gCaught[kEndingSignalCount] = {};

sigset_t endingSignals() {
  sigset_t set;
  ::sigemptyset(&set);
  for (int signal : kEndingSignals) ::sigaddset(&set, signal);
  return set;
}

extern "C" void undoAndEnd(int signal) {
  if (gHeld.terminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &gHeld.terminalSettings);
  if (gHeld.file) ::unlinkat(gHeld.fileFolder, gHeld.fileName, 0);
  // The signal's own action now: the process ends as if never caught.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  ::sigemptyset(&byDefault.sa_mask);
  ::sigaction(signal, &byDefault, nullptr);
  // Blocked while its handler runs, the raised signal waits until it is
  // let through, and then ends the process at once.
  sigset_t just;
  ::sigemptyset(&just);
  ::sigaddset(&just, signal);
  ::raise(signal);
  ::pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
}

// Catches the ending signals while anything is held, and only then.
void catchWhileHeld() {
  const bool wanted = gHeld.terminal || gHeld.file;
  bool catching = false;
  for (bool caught : gCaught) catching = catching || caught;
  if (wanted && !catching) {
    struct sigaction handler {};
    handler.sa_handler = undoAndEnd;
    handler.sa_mask = endingSignals();
    for (int i = 0; i < kEndingSignalCount; ++i) {
      if (::sigaction(kEndingSignals[i], nullptr, &gPrevious[i]) != 0 ||
          gPrevious[i].sa_handler == SIG_IGN)
        continue;
      gCaught[i] = ::sigaction(kEndingSignals[i], &handler, nullptr) == 0;
    }
  } else if (!wanted && catching) {
    for (int i = 0; i < kEndingSignalCount; ++i) {
      if (gCaught[i]) ::sigaction(kEndingSignals[i], &gPrevious[i], nullptr);
      gCaught[i] = false;
    }
  }
}

}  // namespace

HeldBackSignals holdBackEndingSignals() {
  HeldBackSignals held;
  const sigset_t ending = endingSignals();
  ::pthread_sigmask(SIG_BLOCK, &ending, &held.previous);
  return held;
}

void letEndingSignalsThrough(const HeldBackSignals& held) {
  ::pthread_sigmask(SIG_SETMASK, &held.previous, nullptr);
}

void holdTerminalSettings(const termios& settings) {
  const HeldBackSignals held = holdBackEndingSignals();
  gHeld.terminalSettings = settings;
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
