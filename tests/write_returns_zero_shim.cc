// Preloaded (LD_PRELOAD) into quilmar by whole-program tests: write()
// returns 0, taking nothing, for the chosen output, and works as ever for
// every other. No file or device the tests can reach does that by itself,
// yet the program must not wait for such a write to take its bytes.
//
//   QUILMAR_TEST_WRITE_NOTHING_TO_FD=n      file descriptor n
//   QUILMAR_TEST_WRITE_NOTHING_TO_FILE=name any file whose name ends in /name
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {

bool takesNothing(int fd) {
  if (const char* chosen = ::getenv("QUILMAR_TEST_WRITE_NOTHING_TO_FD"))
    if (fd == ::atoi(chosen)) return true;
  if (const char* name = ::getenv("QUILMAR_TEST_WRITE_NOTHING_TO_FILE")) {
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    const size_t nameLength = ::strlen(name);
    if (length > static_cast<ssize_t>(nameLength) && target[length - nameLength - 1] == '/' &&
        ::memcmp(target + length - nameLength, name, nameLength) == 0)
      return true;
  }
  return false;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  using Write = ssize_t (*)(int, const void*, size_t);
  static const Write next = reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "write"));
  if (takesNothing(fd)) return 0;
  return next(fd, bytes, count);
}
