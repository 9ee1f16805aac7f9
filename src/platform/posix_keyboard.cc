// The key wait on POSIX: the terminal on standard input put in raw mode by
// tcsetattr(3) for one read(2). A signal that ends the program meanwhile
// puts the settings back first, a stop puts them back until the program
// is continued (posix_signal_cleanup.h).
#include <errno.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "platform/native_console.h"
#include "platform/posix_signal_cleanup.h"

namespace quilmar {

namespace {
// Long enough for a key still bouncing from the user's last keystroke to be
// caught by the discard that follows, short enough to go unnoticed.
constexpr long kBriefWaitNanoseconds = 250'000'000;
}  // namespace

void waitForKey() {
  timespec brief{0, kBriefWaitNanoseconds};
  while (::nanosleep(&brief, &brief) != 0 && errno == EINTR) {
  }

  termios saved;
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  // One byte at a time, no echo, and no signals from the keyboard: the
  // interrupt, quit and suspend keys arrive as ordinary keys.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  holdTerminalSettings(saved, raw);
  // TCSAFLUSH discards every key typed ahead as the new settings take hold.
  // A signal that stops the process meanwhile (started in the background,
  // it is stopped until it is brought to the foreground) interrupts it.
  int set;
  while ((set = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw)) != 0 && errno == EINTR) {
  }
  if (set == 0) {
    unsigned char key;
    while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
  }
  // Put back and released as one: a stop and continue in between would
  // set the pause's own settings again.
  const HeldBackSignals held = holdBackEndingSignals();
  while (::tcsetattr(STDIN_FILENO, TCSANOW, &saved) != 0 && errno == EINTR) {
  }
  releaseTerminalSettings();
  letEndingSignalsThrough(held);
}

}  // namespace quilmar
