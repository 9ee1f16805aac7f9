// The keyboard: waiting for one key press at the terminal on standard input.
#ifndef QUILMAR_TEXTIO_POSIX_KEYBOARD_H_
#define QUILMAR_TEXTIO_POSIX_KEYBOARD_H_

namespace quilmar {

/// Waits briefly, discards every key typed ahead, then waits for one key and reads it
/// without echo; the interrupt, quit and suspend keys count as keys. The
/// terminal's settings are restored before it returns.
void waitForKey();

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_POSIX_KEYBOARD_H_
