// The two endings of the program: the failure ending, which reports the
// failure, closes the files and waits for a key at an interactive console,
// and the normal ending, which closes the files. Above the run-time errors
// and the file services, so that an error knows nothing of files.
#ifndef QUILMAR_TEXTIO_PROGRAM_ENDINGS_H_
#define QUILMAR_TEXTIO_PROGRAM_ENDINGS_H_

#include <cstdint>

#include "textio/run_time_error.h"

namespace quilmar {

/// Closes every open file, writing pending output first. A close that fails
/// releases its file and raises; calling again resumes with the rest.
void closeAllFiles();

/// The failure ending: the report, the closing of all files (a failure there
/// gives a further report and closing resumes), the pause at an interactive
/// console, once, after the last report. Returns the exit status: the number
/// of the first failure.
int runFailureEnding(const RunTimeError& first);

/// The failure ending for memory the language could not get, from the
/// main thread's new handler (main.cc), where throwing would need memory
/// too: error 7's report (with `failure`'s place), the files closed and
/// the pause as runFailureEnding does them, whose own steps allocate
/// nothing; then the process ends with status 7 at once, unwinding
/// nothing. A further allocation that fails within it ends the process
/// with 7 where it stands.
[[noreturn]] void endOutOfMemory(const RunTimeError& failure);

/// The normal ending: error state 0 and every open file closed. Returns the
/// exit status 0; a failure while closing raises as anywhere else.
int endProgram();

/// The number of the error being reported; 0 while running normally.
uint16_t errorState();

/// Puts the error state back to running, for a fresh run in the same process.
void resetErrorState();

/// Everything a run starts from, for a fresh run in the same process (a
/// test's, quilmar-check's): the error state running, the text storage
/// empty, no file listed as open.
void startFreshRun();

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_PROGRAM_ENDINGS_H_
