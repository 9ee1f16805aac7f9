// quilmar tracking-file output-file: the door usage report.
#include <new>

#include "driver.h"
#include "platform/native_process.h"
#include "textio/console.h"
#include "textio/main_thread.h"
#include "textio/program_endings.h"
#include "textio/run_time_error.h"

namespace {

// Memory the language cannot get. On the main thread the run ends here
// with error 7 through the failure ending: an exception would need memory
// of its own, and under a tight limit the first allocation fails and so
// does the exception's. A thread that reads a piece gets std::bad_alloc as
// without this handler, which gives the piece up to the one-pass reader.
void outOfMemory() {
  if (!quilmar::onMainThread()) throw std::bad_alloc();
  quilmar::endOutOfMemory(quilmar::outOfMemoryFailure());
}

}  // namespace

int main(int argc, char** argv) {
  quilmar::noteMainThread();
  std::set_new_handler(outOfMemory);
  // Noted before anything is allocated, so that even the command tail's
  // failure waits for a key at an interactive console.
  quilmar::noteConsoleFlags();
  try {
    quilmar::prepareProcess();
    return quilmar::runProgram(quilmar::commandTail(argc, argv));
  } catch (const std::bad_alloc&) {
    // A std::bad_alloc that no allocation failure raised (an array whose
    // length cannot be), before the run could report it.
    return quilmar::kOutOfMemory;
  }
}
