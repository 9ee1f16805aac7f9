/*
 * Opens, reads, seeks, writes and closes the input and output files, turning each system failure
 * into a numbered run-time error. An opening looks the name up, charges the file buffer, opens the
 * handle and enters the file in the shared openFiles() record; releasing undoes the charge and the
 * entry along with the handle. Input comes from the handle, through a window, or as a piece at its
 * own offsets. Output gathers in a pending block that is written when full and once more at
 * closing, so an output must be closed for its last bytes to go out.
 */
#include "textio/file_services.h"

#include <cstring>

#include "textio/file_name.h"
#include "textio/run_time_error.h"
#include "textio/text_storage.h"

namespace quilmar {

namespace {

// The error numbers of the system's failures, one table per operation, so
// that each number's cases can be read off in one place.
ErrorNumber openForReadingError(FileFailure failure) {
  switch (failure) {
    case FileFailure::kBadName:
      return kBadFileName;
    case FileFailure::kPathNotFound:
      return kPathNotFound;
    case FileFailure::kAccessDenied:
      return kPathFileAccessError;
    case FileFailure::kInUse:
      return kPermissionDenied;
    case FileFailure::kTooManyOpen:
      return kTooManyFiles;
    default:
      return kFileNotFound;
  }
}

ErrorNumber createError(FileFailure failure) {
  switch (failure) {
    case FileFailure::kBadName:
      return kBadFileName;
    case FileFailure::kPathNotFound:
      return kPathNotFound;
    case FileFailure::kNotFound:
      return kFileNotFound;
    case FileFailure::kInUse:
    case FileFailure::kWriteProtected:
      return kPermissionDenied;
    // The same lack of room met while writing or closing is kDiskFull instead, by way of
    // isMediumFull.
    case FileFailure::kNoRoom:
    case FileFailure::kTooManyOpen:
      return kTooManyFiles;
    default:
      return kPathFileAccessError;
  }
}

ErrorNumber transferError(FileFailure failure) {
  // A medium found write-protected only when written: Windows says so then.
  return failure == FileFailure::kInUse || failure == FileFailure::kWriteProtected
             ? kPermissionDenied
             : kPathFileAccessError;
}

bool isMediumFull(FileFailure failure) {
  return failure == FileFailure::kNoRoom || failure == FileFailure::kTooLarge;
}

// For a file that holds both a handle and a buffer charge. The openFiles() entry is cleared only
// if it still names this file, so that releasing one file does not drop the entry of another
// opened since.
void releaseInput(InputFile& file) {
  closeFile(file.handle);
  file.handle = kNoNativeFile;
  releaseFileBuffer();
  if (openFiles().input == &file) openFiles().input = nullptr;
}

// Bytes still pending are dropped, not written. A replacement under way is given up, so no release
// through here completes one.
void releaseOutput(OutputFile& file) {
  closeFile(file.handle);
  if (file.replacement.isActive()) abandonReplacement(file.replacement);
  file.handle = kNoNativeFile;
  file.pendingBytes = 0;
  releaseFileBuffer();
  if (openFiles().output == &file) openFiles().output = nullptr;
}

// Writes the pending block. A medium that takes less than it is given
// releases the file at once, keeping what it took; any other failure leaves
// the file open with the untaken bytes still pending, unless `closing` says
// there will be no later attempt.
void writePending(OutputFile& file, bool closing) {
  size_t taken = 0;
  const FileFailure failure = writeFile(file.handle, file.pending, file.pendingBytes, taken);
  if (failure == FileFailure::kNone) {
    file.pendingBytes = 0;
    return;
  }
  const bool device = file.isCharacterDevice;
  if (isMediumFull(failure)) {
    releaseOutput(file);
    raiseRunTimeError(device ? kDeviceIoError : kDiskFull);
  }
  if (closing) {
    releaseOutput(file);
  } else {
    // The ranges can overlap, hence memmove. With 300 bytes pending and 100 taken, the last 200
    // move to the front, and a later attempt starts with the first byte not yet written.
    std::memmove(file.pending, file.pending + taken, file.pendingBytes - taken);
    file.pendingBytes -= taken;
  }
  raiseRunTimeError(device ? kDeviceIoError : transferError(failure));
}

}  // namespace

void openInputFile(InputFile& file, std::string_view typedName) {
  checkFileName(typedName);
  openNamedInputFile(file, typedName);
}

// Does not check the name's bytes; openInputFile does that first.
void openNamedInputFile(InputFile& file, std::string_view typedName) {
  const FoundPath found = findFile(typedName);
  if (found.status == FoundPath::kMissingDirectory) raiseRunTimeError(kPathNotFound);
  if (found.status == FoundPath::kMissingFile) raiseRunTimeError(kFileNotFound);
  if (found.status == FoundPath::kTooManyOpen) raiseRunTimeError(kTooManyFiles);
  // Charged before the handle exists, so that a raise from the charge would leave nothing open. A
  // failed opening must give the charge back itself, as the file is not yet entered anywhere.
  chargeFileBuffer();
  const FileFailure failure = openForReading(found, file.handle, Peer::kWaitFor);
  if (failure != FileFailure::kNone) {
    releaseFileBuffer();
    raiseRunTimeError(openForReadingError(failure));
  }
  file.identity = regularFileIdentity(file.handle);
  openFiles().input = &file;
}

size_t readInputBlock(InputFile& file, unsigned char* buffer, size_t capacity) {
  if (file.isPiece) {
    // With the limit at 100 and pieceAt at 90, a read asks for at most 10 bytes. Reaching the
    // limit does not set pieceLimitMet; the next call does, and returns 0. A 0 with the flag unset
    // therefore came from the read itself. A failure here raises without closing the handle, which
    // the piece shares with the whole file.
    const uint64_t left = file.pieceLimit - file.pieceAt;
    if (left == 0) {
      file.pieceLimitMet = true;
      return 0;
    }
    const size_t got = readInputAt(file, buffer, capacity < left ? capacity : left, file.pieceAt);
    file.pieceAt += got;
    return got;
  }
  size_t got = 0;
  const FileFailure failure = file.window != nullptr
                                  ? takeWindowBlock(*file.window, buffer, capacity, got)
                                  : readFile(file.handle, buffer, capacity, got);
  if (failure == FileFailure::kNone) return got;
  // A directory named as the tracking file opens but cannot be read: it
  // fails here like any other refused read.
  releaseInput(file);
  raiseRunTimeError(transferError(failure));
}

void closeInputFile(InputFile& file) {
  if (file.isOpen()) releaseInput(file);
  // Cleared even when a failed read has already released the file, so that a later opening does
  // not read through the old window.
  file.window = nullptr;
}

uint16_t readFailureError(FileFailure failure) { return transferError(failure); }

// Gives -1 for an input that can only be read in turn, such as standard input, without asking the
// system.
int64_t regularFileSize(const InputFile& file) {
  return file.readsInTurn ? -1 : regularFileBytes(file.handle);
}

// The file keeps only a pointer: the window must outlive the reads made through it, or
// closeInputFile must come first.
void viewInputFile(FileWindow& window, InputFile& file, uint64_t at) {
  startWindow(window, file.handle, /*inTurn=*/true, at);
  file.window = &window;
}

void openStandardInputFile(InputFile& file) {
  chargeFileBuffer();
  const FileFailure failure = duplicateStandardInput(file.handle);
  if (failure != FileFailure::kNone) {
    releaseFileBuffer();
    raiseRunTimeError(transferError(failure));
  }
  file.identity = FileIdentity{};
  file.readsInTurn = true;
  openFiles().input = &file;
}

void seekInputFile(InputFile& file, uint64_t offset) {
  const FileFailure failure = seekFile(file.handle, offset);
  if (failure == FileFailure::kNone) {
    // Its window goes on from there with it.
    if (file.window != nullptr) startWindow(*file.window, file.handle, /*inTurn=*/true, offset);
    return;
  }
  // A failed seek releases the file before raising, just as a failed block read does.
  releaseInput(file);
  raiseRunTimeError(transferError(failure));
}

// The source is emptied so that only one of the two destructors closes the handle.
InputFileCopy::InputFileCopy(InputFileCopy&& other) noexcept : file(other.file) {
  other.file = InputFile();
}

InputFileCopy& InputFileCopy::operator=(InputFileCopy&& other) noexcept {
  // Without this test, a move onto itself would close the handle and then forget it. The handle
  // held before is closed directly, not by releaseInput, because a copy has no buffer charge and
  // no openFiles() entry.
  if (this != &other) {
    if (file.isOpen()) closeFile(file.handle);
    file = other.file;
    other.file = InputFile();
  }
  return *this;
}

InputFileCopy::~InputFileCopy() {
  if (file.isOpen()) closeFile(file.handle);
}

bool copyInputFile(const InputFile& whole, InputFileCopy& copy) {
  // Closes whatever the copy held before. Only the handle is duplicated, and a failure is told by
  // the result instead of raised.
  copy = InputFileCopy();
  return duplicateFile(whole.handle, copy.file.handle) == FileFailure::kNone;
}

InputFile inputFilePiece(const InputFile& whole, uint64_t at, uint64_t limit) {
  InputFile piece;
  piece.handle = whole.handle;
  piece.isPiece = true;
  piece.pieceAt = at;
  // A limit before the start makes an empty piece: at 50 with limit 20, the limit becomes 50.
  // Otherwise the unsigned subtraction in readInputBlock would wrap to a huge count.
  piece.pieceLimit = limit < at ? at : limit;
  return piece;
}

// Leaves the file open on failure, unlike readInputBlock on a whole file.
size_t readInputAt(const InputFile& file, unsigned char* buffer, size_t capacity,
                   uint64_t offset) {
  size_t got = 0;
  const FileFailure failure = readFileAt(file.handle, buffer, capacity, offset, got);
  if (failure != FileFailure::kNone) raiseRunTimeError(transferError(failure));
  return got;
}

void createOutputFile(OutputFile& file, std::string_view typedName, const FileIdentity& source) {
  checkFileName(typedName);
  // A missing file is no error here, since it is about to be created.
  const FoundPath found = findFile(typedName);
  if (found.status == FoundPath::kMissingDirectory) raiseRunTimeError(kPathNotFound);
  if (found.status == FoundPath::kTooManyOpen) raiseRunTimeError(kTooManyFiles);
  chargeFileBuffer();
  file.pendingBytes = 0;
  // Comes after the name, directory and buffer steps, so that an output that keeps nothing still
  // meets their errors, yet no file is created or emptied.
  if (file.keepsNothing) {
    file.isCounting = true;
    file.bytesCounted = 0;
    openFiles().output = &file;
    return;
  }
  // Emptied first, the source would be lost to any failure on the way.
  const bool replacing =
      found.status == FoundPath::kFound && isSameFile(regularFileIdentityAt(found), source);
  const FileFailure failure = replacing
                                  ? beginReplacement(found, source, file.replacement, file.handle)
                                  : openForWriting(found, file.handle);
  if (failure != FileFailure::kNone) {
    releaseFileBuffer();
    raiseRunTimeError(createError(failure));
  }
  file.isCharacterDevice = isCharacterDevice(file.handle);
  openFiles().output = &file;
}

namespace {

// The pending block of an output that keeps nothing, counted.
void countPending(OutputFile& file) {
  file.bytesCounted += file.pendingBytes;
  file.pendingBytes = 0;
}

}  // namespace

void writeOutput(OutputFile& file, std::string_view bytes) {
  while (!bytes.empty()) {
    // After a refused write that took nothing, the block is still full: room is 0, nothing is
    // copied, and the write is tried again before new bytes go in.
    const size_t room = OutputFile::kBlockBytes - file.pendingBytes;
    const size_t part = bytes.size() < room ? bytes.size() : room;
    std::memcpy(file.pending + file.pendingBytes, bytes.data(), part);
    file.pendingBytes += part;
    bytes.remove_prefix(part);
    if (file.pendingBytes != OutputFile::kBlockBytes) continue;
    if (file.isCounting)
      countPending(file);
    else
      writePending(file, /*closing=*/false);
  }
}

void closeOutputFile(OutputFile& file, bool complete) {
  if (!file.isOpen()) return;
  if (file.isCounting) {
    countPending(file);
    file.isCounting = false;
    releaseFileBuffer();
    if (openFiles().output == &file) openFiles().output = nullptr;
    return;
  }
  // If this raises, the file has already been released and any replacement abandoned, so the steps
  // below must not run as well.
  writePending(file, /*closing=*/true);
  const bool device = file.isCharacterDevice;
  FileFailure failure;
  if (!file.replacement.isActive()) {
    failure = closeFile(file.handle);
  } else if (complete) {
    failure = finishReplacement(file.replacement, file.handle);
  } else {
    // Closed by the failure ending: the output is incomplete.
    failure = closeFile(file.handle);
    abandonReplacement(file.replacement);
  }
  // The file is let go before any raise, so a failed close still returns the buffer charge, once.
  file.handle = kNoNativeFile;
  releaseFileBuffer();
  if (openFiles().output == &file) openFiles().output = nullptr;
  if (failure != FileFailure::kNone) {
    if (device) raiseRunTimeError(kDeviceIoError);
    raiseRunTimeError(isMediumFull(failure) ? kDiskFull : kPathFileAccessError);
  }
}

// One record for the whole program, made at the first call, with a single place each for input and
// output; a later opening takes over the place.
OpenFiles& openFiles() {
  static OpenFiles files;
  return files;
}

}  // namespace quilmar
