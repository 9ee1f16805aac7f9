// The file services: opening a file by the name the user typed, block reads
// and writes, and closing, with every failure the system reports turned
// into the error number the user is shown. Every open file is listed among
// the open files, which the endings close.
#ifndef QUILMAR_TEXTIO_FILE_SERVICES_H_
#define QUILMAR_TEXTIO_FILE_SERVICES_H_

#include <cstddef>
#include <string_view>

#include "platform/native_files.h"

namespace quilmar {

/// An input file open for sequential block reads.
struct InputFile {
  NativeFile handle = kNoNativeFile;
  bool isOpen() const { return handle != kNoNativeFile; }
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
  NativeFile handle = kNoNativeFile;
  bool isCharacterDevice = false;
  size_t pendingBytes = 0;
  unsigned char pending[kBlockBytes];
  bool isOpen() const { return handle != kNoNativeFile; }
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

/// The files open now, for closeAllFiles: the open calls list a file, the
/// close calls and a release at a failure take it off again. At most one of
/// each kind is open; each lives with the run that opened it, so that it is
/// still there for the ending after a failure has unwound its user.
struct OpenFiles {
  InputFile* input = nullptr;
  OutputFile* output = nullptr;
};
OpenFiles& openFiles();

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_FILE_SERVICES_H_
