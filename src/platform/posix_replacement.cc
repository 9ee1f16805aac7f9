// Replacing a file whole on POSIX: mkostemp(3) in the old file's folder,
// fsync(2), then rename(2) over the old file, which the system does as one
// step. The new file is held for removal at an ending signal
// (posix_signal_cleanup.h) from its creation to its rename.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/native_replacement.h"
#include "platform/posix_file_failure.h"
#include "platform/posix_signal_cleanup.h"

namespace quilmar {

namespace {

FileIdentity identityOf(const struct stat& status) {
  if (!S_ISREG(status.st_mode)) return {};
  return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino), true};
}

// The old file's owner and permissions for the new file, as far as this
// user may give them: a group that cannot be given takes its permissions
// along, so that no other group gains access.
void takePermissions(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    // Not ours to give (an ordinary user's file keeps its owner anyway).
  }
  mode_t mode = old.st_mode & 0777;
  struct stat now;
  if (::fstat(fd, &now) != 0 || now.st_gid != old.st_gid) mode &= ~static_cast<mode_t>(070);
  ::fchmod(fd, mode);
}

}  // namespace

FileIdentity regularFileIdentity(NativeFile file) {
  struct stat status;
  if (::fstat(static_cast<int>(file), &status) != 0) return {};
  return identityOf(status);
}

FileIdentity regularFileIdentityAt(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return {};
  return identityOf(status);
}

FileFailure beginReplacement(const std::string& path, Replacement& replacement, NativeFile& file) {
  // The file itself is replaced, not a link that leads to it.
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return failureOfErrno(errno);
  const std::string target = real;
  ::free(real);
  struct stat old;
  if (::stat(target.c_str(), &old) != 0) return failureOfErrno(errno);
  std::string temporary = target.substr(0, target.rfind('/') + 1) + ".quilmar-XXXXXX";

  const HeldBackSignals held = holdBackEndingSignals();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    letEndingSignalsThrough(held);
    return failureOfErrno(error);
  }
  if (!holdTemporaryFile(temporary)) {
    ::unlink(temporary.c_str());
    ::close(fd);
    letEndingSignalsThrough(held);
    return FileFailure::kBadName;
  }
  letEndingSignalsThrough(held);

  takePermissions(fd, old);
  replacement.target = target;
  replacement.temporary = std::move(temporary);
  file = fd;
  return FileFailure::kNone;
}

FileFailure finishReplacement(Replacement& replacement, NativeFile file) {
  const int fd = static_cast<int>(file);
  int error = ::fsync(fd) == 0 ? 0 : errno;
  if (::close(fd) != 0 && errno != EINTR && error == 0) error = errno;
  const HeldBackSignals held = holdBackEndingSignals();
  if (error == 0 && ::rename(replacement.temporary.c_str(), replacement.target.c_str()) != 0)
    error = errno;
  if (error != 0) ::unlink(replacement.temporary.c_str());
  releaseTemporaryFile();
  letEndingSignalsThrough(held);
  replacement = Replacement();
  return error == 0 ? FileFailure::kNone : failureOfErrno(error);
}

void abandonReplacement(Replacement& replacement) {
  const HeldBackSignals held = holdBackEndingSignals();
  ::unlink(replacement.temporary.c_str());
  releaseTemporaryFile();
  letEndingSignalsThrough(held);
  replacement = Replacement();
}

}  // namespace quilmar
