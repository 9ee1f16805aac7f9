// The command line's words on POSIX: argv as the system handed it over,
// whose bytes are the names as the file system holds them.
#include "platform/native_arguments.h"

namespace quilmar {

std::vector<std::string> commandArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace quilmar
