// The file services: opening a file by the name the user typed, block reads
// and writes, and closing, with every failure the system reports turned
// into the error number the user is shown. Every open file is listed among
// the open files, which the endings close.
#ifndef QUILMAR_TEXTIO_FILE_SERVICES_H_
#define QUILMAR_TEXTIO_FILE_SERVICES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/native_files.h"
#include "platform/native_replacement.h"
#include "textio/file_window.h"

namespace quilmar {

/// An input file open for sequential block reads.
struct InputFile {
  NativeFile handle = kNoNativeFile;
  bool isOpen() const { return handle != kNoNativeFile; }
  /// The file opened, kept after closing: a report to the same file
  /// replaces it whole (createOutputFile).
  FileIdentity identity;
  /// A piece of a file opened elsewhere, read on a thread of its own: its
  /// blocks are taken from offset `pieceAt` on and never from `pieceLimit`
  /// on, without moving the file's own offset. Such a file is never listed
  /// among the open files and never closed or released here: it only
  /// borrows the handle.
  bool isPiece = false;
  uint64_t pieceAt = 0;
  uint64_t pieceLimit = 0;
  /// Set once a read of a piece has found no byte because of the limit.
  bool pieceLimitMet = false;
  /// A file that is read in turn even where it could be read at offsets
  /// (standard input, which may stand anywhere in a file).
  bool readsInTurn = false;
  /// The window its block reads go through, when a window views a file
  /// that can be read only in turn (viewInputFile).
  FileWindow* window = nullptr;
};

/// Opens the existing file the user typed as `typedName` for reading (a
/// named pipe's open waiting for a writer) and claims its buffer in the
/// text storage. Raises 64, 76, 70, 75, 67 or 53,
/// and 7 when the buffer does not fit.
void openInputFile(InputFile& file, std::string_view typedName);

/// The same for a name that skips the file-name rules (checkFileName):
/// quilmar-check reads the file a user names, whatever quilmar would make
/// of the name.
void openNamedInputFile(InputFile& file, std::string_view typedName);

/// Opens standard input for reading, through a handle of its own, read
/// in turn from where it stands whatever it is, and claims its buffer as
/// openInputFile does (quilmar-check's "-"). Raises 70, 75 or 7.
void openStandardInputFile(InputFile& file);

/// Reads the next block into `buffer`; returns the bytes read, 0 at the end
/// of the file. A failed read releases the file and raises 70 or 75.
size_t readInputBlock(InputFile& file, unsigned char* buffer, size_t capacity);

/// Starts `window` on the open `file`, which its reader has read up to
/// offset `at`, the file read in turn through it: the reader's block reads
/// take the window's bytes from now on, until the file is closed, so that
/// the window sees every byte the reader reads, and a file that can be
/// read only in turn is read once. A seek moves the window with the file.
void viewInputFile(FileWindow& window, InputFile& file, uint64_t at = 0);

/// Closes the file and gives back its buffer; nothing when it is not open.
void closeInputFile(InputFile& file);

/// The error a read that failed for `failure` raises: 70 or 75.
uint16_t readFailureError(FileFailure failure);

/// The size of the open file when it is a regular file, whose bytes stay
/// where they are and can be read from any offset; -1 for a pipe, a FIFO,
/// a device, a file that readsInTurn or anything else that can only be read
/// in turn.
int64_t regularFileSize(const InputFile& file);

/// Moves the open file's next read to `offset` of a regular file. A
/// failure releases the file and raises as a failed read does.
void seekInputFile(InputFile& file, uint64_t offset);

/// A handle of its own to a file opened elsewhere, for a thread that reads
/// pieces of it. Never listed among the open files: it is closed, through
/// the file seam, when it goes, however its owner's work ends. Moved, never
/// copied, so that one owner closes it.
struct InputFileCopy {
  InputFile file;

  InputFileCopy() = default;
  InputFileCopy(InputFileCopy&& other) noexcept;
  InputFileCopy& operator=(InputFileCopy&& other) noexcept;
  InputFileCopy(const InputFileCopy&) = delete;
  InputFileCopy& operator=(const InputFileCopy&) = delete;
  ~InputFileCopy();
};

/// Makes `copy` a handle of its own to the file opened as `whole`, closing
/// what it held: false, holding nothing, when the system gives no further
/// handle.
bool copyInputFile(const InputFile& whole, InputFileCopy& copy);

/// The file opened as `whole`, as a piece read from `at` up to `limit`.
InputFile inputFilePiece(const InputFile& whole, uint64_t at, uint64_t limit);

/// Reads up to `capacity` bytes of the open file at `offset` without moving
/// its own offset; returns the bytes read, 0 at the end. A failure raises
/// as a failed read does but leaves the file open: the caller drops what
/// it read.
size_t readInputAt(const InputFile& file, unsigned char* buffer, size_t capacity,
                   uint64_t offset);

/// An output file: bytes gather in its pending block and reach the file a
/// block at a time and at closing.
struct OutputFile {
  static constexpr size_t kBlockBytes = 512;
  NativeFile handle = kNoNativeFile;
  bool isCharacterDevice = false;
  /// Active while the bytes go to a new file that is to replace the file
  /// the user named.
  Replacement replacement;
  size_t pendingBytes = 0;
  unsigned char pending[kBlockBytes];
  /// An output that keeps nothing, when set before createOutputFile: it is
  /// created, written and closed as a file is, the name's rules and the
  /// buffer's room included, but no file is made and its blocks are only
  /// counted, so that what writing a report does can be foretold by the
  /// writer's own code (quilmar-check).
  bool keepsNothing = false;
  bool isCounting = false;
  uint64_t bytesCounted = 0;
  bool isOpen() const { return handle != kNoNativeFile || isCounting; }
};

/// Creates the file the user typed as `typedName`, or opens the existing
/// file it names (regardless of case) and discards its contents. Raises 64,
/// 76, 75, 70, 67, 53, and 7 when the buffer does not fit; an output that
/// keeps nothing raises what is raised before a file is opened, 64, 7, and
/// 76 or 67 where the lookup finds them (Windows finds a missing folder only
/// at the open, which such an output never makes), and opens none.
///
/// When that file is `source` (the file the output was made from, however
/// named), its contents are not discarded: the output goes to a new file
/// beside it, which replaces it when closeOutputFile finishes a run that
/// has gone well; after a failure it is removed and `source` is as it was.
void createOutputFile(OutputFile& file, std::string_view typedName,
                      const FileIdentity& source = {});

/// Hands `bytes` to the file's pending output, writing each block as it
/// fills. A medium that takes less raises 61, "Disk full" (57 for a device),
/// and releases the file; other write failures raise 75 or 70.
void writeOutput(OutputFile& file, std::string_view bytes);

/// Writes the pending output and closes the file, failing as writeOutput
/// does; a failed close releases the file and raises 75 (57 for a device,
/// 61 for a medium that is full). A replacement takes the old file's place
/// here when the output is `complete`; when it is not (the failure ending
/// closes the file while an error is reported) the replacement is removed
/// instead. Nothing when the file is not open.
void closeOutputFile(OutputFile& file, bool complete = true);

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
