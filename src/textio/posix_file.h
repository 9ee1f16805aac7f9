// The file services: opening a file by a name found regardless of case,
// block reads and writes, and closing, with every operating-system failure
// turned into the error number the user is shown.
#ifndef QUILMAR_TEXTIO_POSIX_FILE_H_
#define QUILMAR_TEXTIO_POSIX_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace quilmar {

/// Raises 64, "Bad file name", when `name` cannot be a file name: it holds a
/// wildcard (* ?), a double quote, one of + , ; < = > [ ] |, a colon other
/// than right after a leading drive letter.
void checkFileName(std::string_view name);

/// What resolving a name against the file system found.
struct ResolvedPath {
  enum Status { kFound, kMissingFile, kMissingDirectory };
  Status status;
  /// The path to hand to the system: every component that exists in the
  /// spelling found on disk; for kMissingFile the last component as typed.
  std::string path;
};

/// Finds `typed` in the file system regardless of case. For each component
/// the spelling typed is taken when it exists, else the first entry in byte
/// order that matches it when a-z and A-Z are taken as equal.
ResolvedPath resolvePathIgnoringCase(std::string_view typed);

/// An input file open for sequential block reads.
struct InputFile {
  int fd = -1;
  bool isOpen() const { return fd >= 0; }
};

/// Opens the existing file the user typed as `typedName` for reading and
/// claims its buffer in the text storage. Raises 64, 76, 70, 75 or 53, and 7
/// when the buffer does not fit.
void openInputFile(InputFile& file, std::string_view typedName);

/// Reads the next block into `buffer`; returns the bytes read, 0 at the end
/// of the file. A failed read releases the file and raises 70 or 75.
size_t readInputBlock(InputFile& file, unsigned char* buffer, size_t capacity);

/// Closes the file and gives back its buffer; nothing when it is not open.
void closeInputFile(InputFile& file);

/// An output file: bytes gather in its pending block and reach the file a
/// block at a time and at closing.
struct OutputFile {
  static constexpr size_t kBlockBytes = 512;
  int fd = -1;
  bool isCharacterDevice = false;
  size_t pendingBytes = 0;
  unsigned char pending[kBlockBytes];
  bool isOpen() const { return fd >= 0; }
};

/// Creates the file the user typed as `typedName`, or opens the existing
/// file it names (regardless of case) and discards its contents. Raises 64,
/// 76, 75, 70, 67, 53, and 7 when the buffer does not fit.
void createOutputFile(OutputFile& file, std::string_view typedName);

/// Hands `bytes` to the file's pending output, writing each block as it
/// fills. A medium that takes less raises 61, "Disk full" (57 for a device),
/// and releases the file; other write failures raise 75 or 70.
void writeOutput(OutputFile& file, std::string_view bytes);

/// Writes the pending output and closes the file, failing as writeOutput
/// does; a failed close releases the file and raises 75 (57 for a device).
/// Nothing when the file is not open.
void closeOutputFile(OutputFile& file);

/// The files open now, for closeAllFiles. At most one of each kind is open.
struct OpenFiles {
  InputFile* input = nullptr;
  OutputFile* output = nullptr;
};
OpenFiles& openFiles();

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_POSIX_FILE_H_
