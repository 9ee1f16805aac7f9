/*
 * Creates, refills and reads back memfd files through their descriptors, aborting the process when
 * a system call fails or transfers fewer bytes than asked.
 */
#include "memory_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace quilmar::fuzzing {

namespace {

[[noreturn]] void failed(const char* what) {
  std::perror(what);
  std::abort();
}

}  // namespace

MemoryFile createMemoryFile() {
  MemoryFile file;
  file.fd = ::memfd_create("quilmar-fuzz", MFD_CLOEXEC);
  if (file.fd < 0) failed("memfd_create");
  file.path = "/proc/self/fd/" + std::to_string(file.fd);
  return file;
}

void fillMemoryFile(const MemoryFile& file, std::string_view bytes) {
  // Without the truncation, 3 bytes written over 10 would leave 7 old ones behind them.
  if (::ftruncate(file.fd, 0) != 0 ||
      ::pwrite(file.fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
    failed("filling a memory file");
}

std::string readMemoryFile(const MemoryFile& file) {
  struct stat status;
  if (::fstat(file.fd, &status) != 0) failed("fstat of a memory file");
  std::string bytes(static_cast<size_t>(status.st_size), '\0');
  // Reading at offset 0 ignores the descriptor's own position; an empty file passes, as 0 equals
  // 0.
  if (::pread(file.fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
    failed("reading a memory file");
  return bytes;
}

}  // namespace quilmar::fuzzing
