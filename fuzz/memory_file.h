// A file that lives only in memory, refilled for every fuzz input, with a
// path that the program's file services open like any other file.
#ifndef QUILMAR_FUZZ_MEMORY_FILE_H_
#define QUILMAR_FUZZ_MEMORY_FILE_H_

#include <string>
#include <string_view>

namespace quilmar::fuzzing {

/// An anonymous in-memory file, created once per process; its path is
/// /proc/self/fd/N, so each open starts at its first byte.
struct MemoryFile {
  int fd = -1;
  std::string path;
};

/// The process's one memory file, created on first use.
MemoryFile& memoryFile();

/// Replaces the memory file's contents with `bytes`.
void fillMemoryFile(MemoryFile& file, std::string_view bytes);

}  // namespace quilmar::fuzzing

#endif  // QUILMAR_FUZZ_MEMORY_FILE_H_
