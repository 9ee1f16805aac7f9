// The process seam on POSIX: SIGPIPE ignored, and the command tail joined
// from the words the system hands over.
#include <signal.h>

#include "command_line.h"
#include "platform/native_process.h"

namespace quilmar {

void prepareProcess() { ::signal(SIGPIPE, SIG_IGN); }

std::string commandTail(int argc, char** argv) { return joinArguments(argc, argv); }

}  // namespace quilmar
