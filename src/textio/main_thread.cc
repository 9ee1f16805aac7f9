#include "textio/main_thread.h"

#include <thread>

namespace quilmar {

namespace {
// Written before any other thread exists, read only after: making a thread
// orders the two.
std::thread::id gMainThread;
}  // namespace

void noteMainThread() { gMainThread = std::this_thread::get_id(); }

bool onMainThread() {
  return gMainThread != std::thread::id() && std::this_thread::get_id() == gMainThread;
}

}  // namespace quilmar
