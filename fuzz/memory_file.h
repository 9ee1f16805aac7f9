// Files that live only in memory, refilled for every fuzz input, with paths
// that the program's file services open like those of any other file.
#ifndef QUILMAR_FUZZ_MEMORY_FILE_H_
#define QUILMAR_FUZZ_MEMORY_FILE_H_

#include <string>
#include <string_view>

namespace quilmar::fuzzing {

/// An anonymous in-memory file. Its path is /proc/self/fd/N, so that every
/// open starts at its first byte; it goes with the process, so that no run,
/// however it ends, leaves a file behind.
struct MemoryFile {
  int fd = -1;
  std::string path;
};

/// Creates an empty memory file.
MemoryFile createMemoryFile();

/// Replaces the memory file's contents with `bytes`.
void fillMemoryFile(const MemoryFile& file, std::string_view bytes);

/// The memory file's contents.
std::string readMemoryFile(const MemoryFile& file);

}  // namespace quilmar::fuzzing

#endif  // QUILMAR_FUZZ_MEMORY_FILE_H_
