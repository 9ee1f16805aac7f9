// The key wait on Windows: the console input's typed-ahead keys flushed,
// then console input events read until a key goes down. The console's
// close and Ctrl+Break, which end the program on another thread, put the
// console's mode back first.
#include <windows.h>

#include "platform/native_console.h"

namespace quilmar {

namespace {
// Long enough for a key still bouncing from the user's last keystroke to be
// caught by the discard that follows, short enough to go unnoticed.
constexpr DWORD kBriefWaitMilliseconds = 250;

// The console input and its mode before the wait, for the handler.
HANDLE gInput = INVALID_HANDLE_VALUE;
DWORD gSavedMode = 0;

BOOL WINAPI restoreConsoleMode(DWORD) {
  ::SetConsoleMode(gInput, gSavedMode);
  return FALSE;  // the system's own handling ends the program
}
}  // namespace

void waitForKey() {
  ::Sleep(kBriefWaitMilliseconds);
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD saved;
  if (!::GetConsoleMode(input, &saved)) return;
  gInput = input;
  gSavedMode = saved;
  ::SetConsoleCtrlHandler(restoreConsoleMode, TRUE);
  // Keys one at a time, no echo, and Ctrl+C as an ordinary key.
  ::SetConsoleMode(input, saved & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                      ENABLE_PROCESSED_INPUT));
  ::FlushConsoleInputBuffer(input);
  // A key counts when it goes down: the release of the key that started the
  // program does not, nor do mouse, focus or window events.
  for (;;) {
    INPUT_RECORD event;
    DWORD got = 0;
    if (!::ReadConsoleInputW(input, &event, 1, &got)) break;
    if (got == 1 && event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown) break;
  }
  ::SetConsoleMode(input, saved);
  ::SetConsoleCtrlHandler(restoreConsoleMode, FALSE);
}

}  // namespace quilmar
