// The file seam on POSIX: open(2), read(2), write(2) and close(2), with
// errno told as a FileFailure by one table.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/case_insensitive_lookup.h"
#include "platform/native_files.h"

namespace quilmar {

namespace {

FileFailure failureOf(int error) {
  switch (error) {
    case ENOENT:
      return FileFailure::kNotFound;
    case ENOTDIR:
      return FileFailure::kPathNotFound;
    case ENAMETOOLONG:
      return FileFailure::kBadName;
    case EACCES:
    case EPERM:
    case ELOOP:
    case EISDIR:
    case ENXIO:
    case ENODEV:
      return FileFailure::kAccessDenied;
    case ETXTBSY:
    case EBUSY:
      return FileFailure::kInUse;
    case EROFS:
      return FileFailure::kWriteProtected;
    case ENOSPC:
    case EDQUOT:
      return FileFailure::kNoRoom;
    case EFBIG:
      return FileFailure::kTooLarge;
    case EMFILE:
    case ENFILE:
      return FileFailure::kTooManyOpen;
    default:
      return FileFailure::kOther;
  }
}

// Opens without waiting for a peer (a FIFO with no writer or reader would
// otherwise block the program for good), then goes back to blocking
// transfers.
FileFailure openWithoutWaiting(const std::string& path, int flags, NativeFile& file,
                               mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return failureOf(errno);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file = fd;
  return FileFailure::kNone;
}

int descriptor(NativeFile file) { return static_cast<int>(file); }

}  // namespace

// The file system matches names byte for byte; users type them in any case.
FoundPath findFile(std::string_view typed) { return findIgnoringCase(typed); }

FileFailure openForReading(const std::string& path, NativeFile& file) {
  return openWithoutWaiting(path, O_RDONLY, file);
}

FileFailure openForWriting(const std::string& path, NativeFile& file) {
  return openWithoutWaiting(path, O_WRONLY | O_CREAT | O_TRUNC, file, 0666);
}

bool isCharacterDevice(NativeFile file) {
  struct stat status;
  return ::fstat(descriptor(file), &status) == 0 && S_ISCHR(status.st_mode);
}

FileFailure readFile(NativeFile file, unsigned char* buffer, size_t capacity, size_t& got) {
  for (;;) {
    const ssize_t result = ::read(descriptor(file), buffer, capacity);
    if (result >= 0) {
      got = static_cast<size_t>(result);
      return FileFailure::kNone;
    }
    if (errno != EINTR) return failureOf(errno);
  }
}

int64_t regularFileBytes(NativeFile file) {
  struct stat status;
  if (::fstat(descriptor(file), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return static_cast<int64_t>(status.st_size);
}

FileFailure seekFile(NativeFile file, uint64_t offset) {
  if (::lseek(descriptor(file), static_cast<off_t>(offset), SEEK_SET) < 0) return failureOf(errno);
  return FileFailure::kNone;
}

FileFailure readFileAt(NativeFile file, unsigned char* buffer, size_t capacity, uint64_t offset,
                       size_t& got) {
  for (;;) {
    const ssize_t result = ::pread(descriptor(file), buffer, capacity, static_cast<off_t>(offset));
    if (result >= 0) {
      got = static_cast<size_t>(result);
      return FileFailure::kNone;
    }
    if (errno != EINTR) return failureOf(errno);
  }
}

FileFailure duplicateFile(NativeFile file, NativeFile& copy) {
  const int fd = ::fcntl(descriptor(file), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return failureOf(errno);
  copy = fd;
  return FileFailure::kNone;
}

FileFailure writeFile(NativeFile file, const unsigned char* bytes, size_t size, size_t& taken) {
  taken = 0;
  while (taken < size) {
    const ssize_t written = ::write(descriptor(file), bytes + taken, size - taken);
    if (written > 0) {
      taken += static_cast<size_t>(written);
    } else if (written == 0) {
      return FileFailure::kNoRoom;
    } else if (errno != EINTR) {
      return failureOf(errno);
    }
  }
  return FileFailure::kNone;
}

FileFailure closeFile(NativeFile file) {
  // An interrupted close has still closed the descriptor on the systems
  // this runs on: it is no failure.
  if (::close(descriptor(file)) != 0 && errno != EINTR) return failureOf(errno);
  return FileFailure::kNone;
}

}  // namespace quilmar
