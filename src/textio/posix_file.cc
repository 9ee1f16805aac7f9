#include "textio/posix_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>

#include "textio/run_time_error.h"
#include "textio/text_storage.h"

namespace quilmar {

namespace {

bool isAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x == y) continue;
    if (!isAsciiLetter(x) || (x | 0x20) != (y | 0x20)) return false;
  }
  return true;
}

// The first entry of `directory`, in byte order, that matches `name`
// regardless of case.
std::optional<std::string> findEntryIgnoringCase(const std::string& directory,
                                                 std::string_view name) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view candidate = entry->d_name;
    if (equalIgnoringCase(candidate, name) && (!best || candidate < *best))
      best = std::string(candidate);
  }
  ::closedir(dir);
  return best;
}

std::string joinPath(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  std::string path = directory;
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

// Mapping of the system's failure reasons to error numbers, one table per
// operation, so that each number's cases can be read off in one place.
bool isSharingViolation(int error) { return error == ETXTBSY || error == EBUSY; }

ErrorNumber openForReadingError(int error) {
  switch (error) {
    case ENAMETOOLONG:
      return kBadFileName;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case ELOOP:
    case EISDIR:
    case ENXIO:
    case ENODEV:
      return kPathFileAccessError;
    default:
      return isSharingViolation(error) ? kPermissionDenied : kFileNotFound;
  }
}

ErrorNumber createError(int error) {
  switch (error) {
    case ENAMETOOLONG:
      return kBadFileName;
    case ENOTDIR:
      return kPathNotFound;
    case ENOENT:
      return kFileNotFound;
    case EROFS:  // a write-protected medium
      return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    default:
      return isSharingViolation(error) ? kPermissionDenied : kPathFileAccessError;
  }
}

bool isMediumFull(int error) { return error == ENOSPC || error == EFBIG || error == EDQUOT; }

// Opens `path` without waiting for a peer (a FIFO with no writer or reader
// would otherwise block the program for good), then goes back to blocking
// transfers.
int openWithoutWaiting(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

void releaseInput(InputFile& file) {
  ::close(file.fd);
  file.fd = -1;
  releaseFileBuffer();
  if (openFiles().input == &file) openFiles().input = nullptr;
}

void releaseOutput(OutputFile& file) {
  ::close(file.fd);
  file.fd = -1;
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
  while (taken < file.pendingBytes) {
    const ssize_t written = ::write(file.fd, file.pending + taken, file.pendingBytes - taken);
    if (written > 0) {
      taken += static_cast<size_t>(written);
      continue;
    }
    const int error = written == 0 ? ENOSPC : errno;
    if (error == EINTR) continue;
    if (isMediumFull(error)) {
      const bool device = file.isCharacterDevice;
      releaseOutput(file);
      raiseRunTimeError(device ? kDeviceIoError : kDiskFull);
    }
    const bool device = file.isCharacterDevice;
    if (closing) {
      releaseOutput(file);
    } else {
      std::memmove(file.pending, file.pending + taken, file.pendingBytes - taken);
      file.pendingBytes -= taken;
    }
    if (device) raiseRunTimeError(kDeviceIoError);
    raiseRunTimeError(isSharingViolation(error) ? kPermissionDenied : kPathFileAccessError);
  }
  file.pendingBytes = 0;
}

}  // namespace

void checkFileName(std::string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    switch (c) {
      case '*': case '?': case '"': case '+': case ',': case ';':
      case '<': case '=': case '>': case '[': case ']': case '|':
        raiseRunTimeError(kBadFileName);
      case ':':
        if (i != 1 || !isAsciiLetter(static_cast<unsigned char>(name[0])))
          raiseRunTimeError(kBadFileName);
        break;
      default:
        break;
    }
  }
}

ResolvedPath resolvePathIgnoringCase(std::string_view typed) {
  std::string resolved = typed.starts_with('/') ? "/" : "";
  size_t start = 0;
  while (start < typed.size()) {
    size_t end = typed.find('/', start);
    if (end == std::string_view::npos) end = typed.size();
    const std::string_view component = typed.substr(start, end - start);
    const bool isLast = typed.find_first_not_of('/', end) == std::string_view::npos;
    start = end + 1;
    if (component.empty()) continue;
    const std::string directory = resolved.empty() ? "." : resolved;
    if (component == "." || component == "..") {
      resolved = joinPath(resolved, component);
      continue;
    }
    std::string asTyped = joinPath(resolved, component);
    struct stat status;
    if (::lstat(asTyped.c_str(), &status) == 0) {
      resolved = std::move(asTyped);
      continue;
    }
    if (errno != ENOENT) {
      // Not ours to judge (a component that is no directory, a directory
      // that may not be searched): the system reports it when it is opened.
      resolved = std::move(asTyped);
      if (start < typed.size()) resolved += typed.substr(start - 1);
      return {ResolvedPath::kFound, resolved};
    }
    if (std::optional<std::string> match = findEntryIgnoringCase(directory, component)) {
      resolved = joinPath(resolved, *match);
      continue;
    }
    if (!isLast) return {ResolvedPath::kMissingDirectory, asTyped};
    // A name typed as a directory ("new/") stays one, so that creating it
    // as a file is refused instead of making a file of another name.
    if (typed.ends_with('/')) asTyped += '/';
    return {ResolvedPath::kMissingFile, asTyped};
  }
  if (typed.ends_with('/') && !resolved.ends_with('/')) resolved += '/';
  return {ResolvedPath::kFound, resolved};
}

void openInputFile(InputFile& file, std::string_view typedName) {
  checkFileName(typedName);
  const ResolvedPath found = resolvePathIgnoringCase(typedName);
  if (found.status == ResolvedPath::kMissingDirectory) raiseRunTimeError(kPathNotFound);
  if (found.status == ResolvedPath::kMissingFile) raiseRunTimeError(kFileNotFound);
  chargeFileBuffer();
  file.fd = openWithoutWaiting(found.path, O_RDONLY);
  if (file.fd < 0) {
    const int error = errno;
    releaseFileBuffer();
    raiseRunTimeError(openForReadingError(error));
  }
  openFiles().input = &file;
}

size_t readInputBlock(InputFile& file, unsigned char* buffer, size_t capacity) {
  for (;;) {
    const ssize_t got = ::read(file.fd, buffer, capacity);
    if (got >= 0) return static_cast<size_t>(got);
    const int error = errno;
    if (error == EINTR) continue;
    // A directory named as the tracking file opens but cannot be read: it
    // fails here like any other refused read.
    releaseInput(file);
    raiseRunTimeError(isSharingViolation(error) ? kPermissionDenied : kPathFileAccessError);
  }
}

void closeInputFile(InputFile& file) {
  if (file.isOpen()) releaseInput(file);
}

void createOutputFile(OutputFile& file, std::string_view typedName) {
  checkFileName(typedName);
  const ResolvedPath found = resolvePathIgnoringCase(typedName);
  if (found.status == ResolvedPath::kMissingDirectory) raiseRunTimeError(kPathNotFound);
  chargeFileBuffer();
  file.fd = openWithoutWaiting(found.path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (file.fd < 0) {
    const int error = errno;
    releaseFileBuffer();
    raiseRunTimeError(createError(error));
  }
  struct stat status;
  file.isCharacterDevice = ::fstat(file.fd, &status) == 0 && S_ISCHR(status.st_mode);
  file.pendingBytes = 0;
  openFiles().output = &file;
}

void writeOutput(OutputFile& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t room = OutputFile::kBlockBytes - file.pendingBytes;
    const size_t part = bytes.size() < room ? bytes.size() : room;
    std::memcpy(file.pending + file.pendingBytes, bytes.data(), part);
    file.pendingBytes += part;
    bytes.remove_prefix(part);
    if (file.pendingBytes == OutputFile::kBlockBytes) writePending(file, /*closing=*/false);
  }
}

void closeOutputFile(OutputFile& file) {
  if (!file.isOpen()) return;
  writePending(file, /*closing=*/true);
  const bool device = file.isCharacterDevice;
  const int result = ::close(file.fd);
  const int error = errno;
  file.fd = -1;
  releaseFileBuffer();
  if (openFiles().output == &file) openFiles().output = nullptr;
  if (result != 0 && error != EINTR) {
    if (device) raiseRunTimeError(kDeviceIoError);
    raiseRunTimeError(isMediumFull(error) ? kDiskFull : kPathFileAccessError);
  }
}

OpenFiles& openFiles() {
  static OpenFiles files;
  return files;
}

}  // namespace quilmar
