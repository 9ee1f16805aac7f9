#include "memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace quilmar::fuzzing {

MemoryFile& memoryFile() {
  static MemoryFile file = [] {
    MemoryFile created;
    created.fd = ::memfd_create("quilmar-fuzz", MFD_CLOEXEC);
    if (created.fd < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    created.path = "/proc/self/fd/" + std::to_string(created.fd);
    return created;
  }();
  return file;
}

void fillMemoryFile(MemoryFile& file, std::string_view bytes) {
  if (::ftruncate(file.fd, 0) != 0 ||
      ::pwrite(file.fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    std::perror("filling the memory file");
    std::abort();
  }
}

}  // namespace quilmar::fuzzing
