// The seam to the process: its start-up settings and its command tail.
#ifndef QUILMAR_PLATFORM_NATIVE_PROCESS_H_
#define QUILMAR_PLATFORM_NATIVE_PROCESS_H_

#include <string>

namespace quilmar {

/// Settles the process before the run: a reader that goes away (a pipe as
/// the report file or the console) or a file-size limit reached must fail
/// the write, to be reported like any other failed write, instead of
/// ending the process without a word.
void prepareProcess();

/// The processors this process may run on: those its affinity allows (as
/// `taskset` sets it), at least 1.
int availableProcessors();

/// The command tail: the text that followed the program's name when it was
/// started, as the system hands it over (`argc` and `argv` as main got them).
std::string commandTail(int argc, char** argv);

}  // namespace quilmar

#endif  // QUILMAR_PLATFORM_NATIVE_PROCESS_H_
