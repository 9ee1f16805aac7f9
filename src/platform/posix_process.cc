// The process seam on POSIX: SIGPIPE and SIGXFSZ ignored, the command tail
// joined from the words the system hands over, and the processors of the
// affinity mask.
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include "platform/command_tail.h"
#include "platform/native_process.h"

namespace quilmar {

void prepareProcess() {
  ::signal(SIGPIPE, SIG_IGN);
  // A file that may grow no further fails the write (EFBIG), to be told as
  // a full disk, instead of ending the process.
  ::signal(SIGXFSZ, SIG_IGN);
}

int availableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

std::string commandTail(int argc, char** argv) { return joinArguments(argc, argv); }

}  // namespace quilmar
