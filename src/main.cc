// quilmar tracking-file output-file: the door usage report.
#include <new>

#include "driver.h"
#include "platform/native_process.h"
#include "textio/run_time_error.h"

int main(int argc, char** argv) {
  try {
    quilmar::prepareProcess();
    return quilmar::runProgram(quilmar::commandTail(argc, argv));
  } catch (const std::bad_alloc&) {
    // Too little memory even to take the command line or to tell the
    // failure: the status still says it.
    return quilmar::kOutOfMemory;
  }
}
