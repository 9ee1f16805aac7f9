// The file seam on POSIX: open(2), read(2), write(2) and close(2), with
// errno told as a FileFailure by one table.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/case_insensitive_lookup.h"
#include "platform/native_files.h"
#include "platform/posix_file_failure.h"

namespace quilmar {

// Offsets reach lseek and pread as off_t: with a 32-bit one a tracking file
// of 2 GiB or more could not be read (the build asks the C library for the
// 64-bit one with _FILE_OFFSET_BITS=64 where it is not the default).
static_assert(sizeof(off_t) == 8, "file offsets must be 64-bit");

FileFailure failureOfErrno(int error) {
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

namespace {

// Opens `name` in folder `at`, waiting for a peer or not (a FIFO with no
// writer or reader, a device waiting for a carrier, would otherwise hold
// the open), then goes on with blocking transfers.
FileFailure openFile(int at, const std::string& name, int flags, Peer peer, NativeFile& file,
                     mode_t mode = 0) {
  const int noWait = peer == Peer::kDoNotWaitFor ? O_NONBLOCK : 0;
  int fd;
  do {
    fd = ::openat(at, name.c_str(), flags | noWait | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return failureOfErrno(errno);
  if (noWait != 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file = fd;
  return FileFailure::kNone;
}

int descriptor(NativeFile file) { return static_cast<int>(file); }

// Where a FoundPath is opened: its folder and the name in it, or else its
// path; links are refused where the lookup says so.
struct OpenPlace {
  int at;
  const std::string& name;
  int noFollow;
};

OpenPlace placeOf(const FoundPath& found) {
  if (!found.folder.isHeld()) return {AT_FDCWD, found.path, 0};
  return {descriptor(found.folder.handle), found.name, found.refuseLink ? O_NOFOLLOW : 0};
}

// A FIFO is opened as any reader of one opens it, when asked: the open
// waits for a writer, so that the data comes instead of an end at once.
FileFailure openPlaceForReading(const OpenPlace& place, NativeFile& file, Peer pipeWriter) {
  struct stat status;
  const bool fifo =
      pipeWriter == Peer::kWaitFor &&
      ::fstatat(place.at, place.name.c_str(), &status,
                place.noFollow != 0 ? AT_SYMLINK_NOFOLLOW : 0) == 0 &&
      S_ISFIFO(status.st_mode);
  return openFile(place.at, place.name, O_RDONLY | place.noFollow,
                  fifo ? Peer::kWaitFor : Peer::kDoNotWaitFor, file);
}

FileFailure openPlaceForWriting(const OpenPlace& place, NativeFile& file) {
  return openFile(place.at, place.name, O_WRONLY | O_CREAT | O_TRUNC | place.noFollow,
                  Peer::kDoNotWaitFor, file, 0666);
}

}  // namespace

// The file system matches names byte for byte; users type them in any case.
FoundPath findFile(std::string_view typed) { return findIgnoringCase(typed); }

FileFailure openForReading(const std::string& path, NativeFile& file, Peer pipeWriter) {
  return openPlaceForReading({AT_FDCWD, path, 0}, file, pipeWriter);
}

FileFailure openForReading(const FoundPath& found, NativeFile& file, Peer pipeWriter) {
  return openPlaceForReading(placeOf(found), file, pipeWriter);
}

FileFailure openForWriting(const std::string& path, NativeFile& file) {
  return openPlaceForWriting({AT_FDCWD, path, 0}, file);
}

FileFailure openForWriting(const FoundPath& found, NativeFile& file) {
  return openPlaceForWriting(placeOf(found), file);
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
    if (errno != EINTR) return failureOfErrno(errno);
  }
}

int64_t regularFileBytes(NativeFile file) {
  struct stat status;
  if (::fstat(descriptor(file), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return static_cast<int64_t>(status.st_size);
}

FileFailure seekFile(NativeFile file, uint64_t offset) {
  if (::lseek(descriptor(file), static_cast<off_t>(offset), SEEK_SET) < 0) return failureOfErrno(errno);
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
    if (errno != EINTR) return failureOfErrno(errno);
  }
}

FileFailure duplicateFile(NativeFile file, NativeFile& copy) {
  const int fd = ::fcntl(descriptor(file), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return failureOfErrno(errno);
  copy = fd;
  return FileFailure::kNone;
}

FileFailure duplicateStandardInput(NativeFile& copy) {
  return duplicateFile(STDIN_FILENO, copy);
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
      return failureOfErrno(errno);
    }
  }
  return FileFailure::kNone;
}

FileFailure closeFile(NativeFile file) {
  // An interrupted close has still closed the descriptor on the systems
  // this runs on: it is no failure.
  if (::close(descriptor(file)) != 0 && errno != EINTR) return failureOfErrno(errno);
  return FileFailure::kNone;
}

}  // namespace quilmar
