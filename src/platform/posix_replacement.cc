// Replacing a file whole on POSIX. Every step happens in the old file's
// folder, held open, by the old file's name there. The old file is first
// opened for writing, as an ordinary report's open would open it, so that
// a replacement is refused wherever writing the file is. The new file is
// made unnamed where the system can (O_TMPFILE): no ending of the process,
// SIGKILL included, leaves it behind, and it gets a name (linkat(2) through
// /proc/self/fd) only once complete. Elsewhere it is a hidden
// ".quilmar-XXXXXX", held for removal at an ending signal
// (posix_signal_cleanup.h) from its creation to its rename. It takes the
// old file's owner, group, extended attributes (the access control list is
// the attribute system.posix_acl_access) and permissions before any byte
// is written; then fsync(2), and renameat(2) puts it in the old one's
// place in one step.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/xattr.h>
#endif

#include <string>
#include <vector>

#include "platform/native_directory.h"
#include "platform/native_replacement.h"
#include "platform/posix_file_failure.h"
#include "platform/posix_signal_cleanup.h"

namespace quilmar {

namespace {

int descriptor(NativeFile file) { return static_cast<int>(file); }

FileIdentity identityOf(const struct stat& status) {
  if (!S_ISREG(status.st_mode)) return {};
  return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino), true};
}

// A name for the new file beside the old one, hidden and unlike any other:
// ".quilmar-" and six letters or digits at random.
std::string temporaryName() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // getentropy(3) keeps no object of its own, so none is left to destroy
  // at exit; where it fails the process and a count tell the names apart,
  // and the exclusive create retries a name taken.
  static uint64_t made = 0;
  uint64_t bits = 0;
  if (::getentropy(&bits, sizeof bits) != 0)
    bits = (static_cast<uint64_t>(::getpid()) << 20) ^ (++made * 0x9E3779B97F4A7C15u);
  std::string name = ".quilmar-";
  for (int i = 0; i < 6; ++i, bits /= 62) name += kLetters[bits % 62];
  return name;
}

constexpr int kNameAttempts = 100;

// One extended attribute of a file.
struct Attribute {
  std::string name;
  std::string value;
};

#if defined(__linux__)

// The names of `fd`'s extended attributes, none on a file system without
// them; false when the system will not tell them.
bool attributeNames(int fd, std::vector<std::string>& names) {
  names.clear();
  for (;;) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    std::string list(static_cast<size_t>(size), '\0');
    const ssize_t got = ::flistxattr(fd, list.data(), list.size());
    if (got < 0 && errno == ERANGE) continue;  // grown meanwhile
    if (got < 0) return false;
    list.resize(static_cast<size_t>(got));
    for (size_t at = 0; at < list.size();) {
      const size_t end = list.find('\0', at);
      const size_t stop = end == std::string::npos ? list.size() : end;
      if (stop > at) names.emplace_back(list, at, stop - at);
      at = stop + 1;
    }
    return true;
  }
}

// The value of `fd`'s attribute `name`; false when it has none or the
// system will not tell it.
bool attributeValue(int fd, const std::string& name, std::string& value) {
  for (;;) {
    const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value.assign(static_cast<size_t>(size), '\0');
    const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return false;
    value.resize(static_cast<size_t>(got));
    return true;
  }
}

bool readAttributes(int fd, std::vector<Attribute>& attributes) {
  std::vector<std::string> names;
  if (!attributeNames(fd, names)) return false;
  for (std::string& name : names) {
    Attribute attribute{std::move(name), {}};
    if (!attributeValue(fd, attribute.name, attribute.value)) return false;
    attributes.push_back(std::move(attribute));
  }
  return true;
}

// Makes `fd`'s attributes exactly `attributes`: those it has of its own
// (an access control list from the folder's default one, say) go, and
// each of the others is set unless it holds that value already (a
// security label the system gave it, say).
bool giveAttributes(int fd, const std::vector<Attribute>& attributes) {
  std::vector<std::string> present;
  if (!attributeNames(fd, present)) return false;
  for (const std::string& name : present) {
    bool wanted = false;
    for (const Attribute& attribute : attributes) wanted = wanted || attribute.name == name;
    if (!wanted && ::fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA) return false;
  }
  for (const Attribute& attribute : attributes) {
    std::string now;
    if (attributeValue(fd, attribute.name, now) && now == attribute.value) continue;
    if (::fsetxattr(fd, attribute.name.c_str(), attribute.value.data(), attribute.value.size(),
                    0) != 0)
      return false;
  }
  return true;
}

#else

// Elsewhere no extended attribute is read, so none is lost.
bool readAttributes(int, std::vector<Attribute>&) { return true; }
bool giveAttributes(int, const std::vector<Attribute>&) { return true; }

#endif

// Gives the new file `fd` the old file's owner, group, attributes and
// permissions, in that order: a change of owner clears the set-user-ID
// and set-group-ID bits and file capabilities, and an access control list
// sets the permissions' group bits from its mask. False when any of them
// cannot be given as it was.
bool takeOldFilesTraits(int fd, const struct stat& old, const std::vector<Attribute>& attributes) {
  struct stat now;
  if (::fstat(fd, &now) != 0) return false;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
      ::fchown(fd, old.st_uid, old.st_gid) != 0)
    return false;
  if (!giveAttributes(fd, attributes)) return false;
  const mode_t mode = old.st_mode & 07777;
  if (::fstat(fd, &now) != 0) return false;
  if ((now.st_mode & 07777) != mode && ::fchmod(fd, mode) != 0) return false;
  return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
         (now.st_mode & 07777) == mode;
}

// The file itself, not a link that leads to it: its folder, held, and its
// name there.
FileFailure findFileItself(const FoundPath& found, HeldFolder& folder, std::string& name) {
  struct stat entry;
  if (found.folder.isHeld() && found.name.find('/') == std::string::npos &&
      ::fstatat(descriptor(found.folder.handle), found.name.c_str(), &entry,
                AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISLNK(entry.st_mode)) {
    const int copy = ::fcntl(descriptor(found.folder.handle), F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return failureOfErrno(errno);
    folder = HeldFolder(copy);
    name = found.name;
    return FileFailure::kNone;
  }
  char* real = ::realpath(found.path.c_str(), nullptr);
  if (real == nullptr) return failureOfErrno(errno);
  const std::string target = real;
  ::free(real);
  const size_t slash = target.rfind('/');
  name = target.substr(slash + 1);
  return openFolder(slash == 0 ? "/" : target.substr(0, slash), folder.handle);
}

// The new file, unnamed, in `folder`: kNone with `fd` set, or kOther where
// the system cannot make one there or could not name it later.
FileFailure createUnnamed(int folder, int& fd) {
#if defined(O_TMPFILE)
  fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int error = errno;
    // The file system, or the kernel, makes no unnamed files.
    if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT)
      return FileFailure::kOther;
    return failureOfErrno(error);
  }
  // It will be named through /proc/self/fd, which must lead to it.
  struct stat opened, seen;
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  if (::fstat(fd, &opened) == 0 && ::stat(link.c_str(), &seen) == 0 &&
      opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino)
    return FileFailure::kNone;
  ::close(fd);
  fd = -1;
#else
  (void)folder;
  fd = -1;
#endif
  return FileFailure::kOther;
}

// The new file as a hidden one of its own name in `folder`, held for
// removal at an ending signal.
FileFailure createNamed(int folder, std::string& temporary, int& fd) {
  const HeldBackSignals held = holdBackEndingSignals();
  int error = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts && error == EEXIST; ++attempt) {
    temporary = temporaryName();
    fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0600);
    error = fd < 0 ? errno : 0;
  }
  if (error == 0 && !holdTemporaryFile(folder, temporary)) {
    ::unlinkat(folder, temporary.c_str(), 0);
    ::close(fd);
    error = ENAMETOOLONG;
  }
  letEndingSignalsThrough(held);
  return error == 0 ? FileFailure::kNone : failureOfErrno(error);
}

// Gives the complete unnamed file `fd` a hidden name in `folder`, kept in
// `temporary`: the errno of the failure, or 0.
int nameUnnamed(int fd, int folder, std::string& temporary) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = temporaryName();
    if (::linkat(AT_FDCWD, link.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary = name;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

}  // namespace

FileIdentity regularFileIdentity(NativeFile file) {
  struct stat status;
  if (::fstat(descriptor(file), &status) != 0) return {};
  return identityOf(status);
}

FileIdentity regularFileIdentityAt(const FoundPath& found) {
  struct stat status;
  const int result =
      found.folder.isHeld()
          ? ::fstatat(descriptor(found.folder.handle), found.name.c_str(), &status,
                      found.refuseLink ? AT_SYMLINK_NOFOLLOW : 0)
          : ::stat(found.path.c_str(), &status);
  if (result != 0) return {};
  return identityOf(status);
}

FileFailure beginReplacement(const FoundPath& found, const FileIdentity& source,
                             Replacement& replacement, NativeFile& file) {
  HeldFolder folder;
  std::string target;
  FileFailure failure = findFileItself(found, folder, target);
  if (failure != FileFailure::kNone) return failure;
  const int at = descriptor(folder.handle);

  // Refused where an ordinary report's open of the file is refused.
  const int old =
      ::openat(at, target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (old < 0) return failureOfErrno(errno);
  struct stat status;
  std::vector<Attribute> attributes;
  // Still the file the report is made from, and all of it can be kept.
  const bool keepable = ::fstat(old, &status) == 0 && isSameFile(identityOf(status), source) &&
                        readAttributes(old, attributes);
  ::close(old);
  if (!keepable) return FileFailure::kAccessDenied;

  int fd = -1;
  std::string temporary;
  failure = createUnnamed(at, fd);
  if (failure == FileFailure::kOther) failure = createNamed(at, temporary, fd);
  if (failure != FileFailure::kNone) return failure;

  replacement.target = std::move(target);
  replacement.temporary = std::move(temporary);
  replacement.folder = std::move(folder);
  replacement.active = true;
  if (!takeOldFilesTraits(fd, status, attributes)) {
    ::close(fd);
    abandonReplacement(replacement);
    return FileFailure::kAccessDenied;
  }
  file = fd;
  return FileFailure::kNone;
}

FileFailure finishReplacement(Replacement& replacement, NativeFile file) {
  const int fd = descriptor(file);
  const int folder = descriptor(replacement.folder.handle);
  int error = ::fsync(fd) == 0 ? 0 : errno;
  // From here to the rename an ending signal waits: a named new file is
  // never left by one.
  const HeldBackSignals held = holdBackEndingSignals();
  if (error == 0 && replacement.temporary.empty())
    error = nameUnnamed(fd, folder, replacement.temporary);
  if (::close(fd) != 0 && errno != EINTR && error == 0) error = errno;
  if (error == 0 && ::renameat(folder, replacement.temporary.c_str(), folder,
                               replacement.target.c_str()) != 0)
    error = errno;
  if (error != 0 && !replacement.temporary.empty())
    ::unlinkat(folder, replacement.temporary.c_str(), 0);
  releaseTemporaryFile();
  letEndingSignalsThrough(held);
  replacement = Replacement();
  return error == 0 ? FileFailure::kNone : failureOfErrno(error);
}

void abandonReplacement(Replacement& replacement) {
  const HeldBackSignals held = holdBackEndingSignals();
  if (!replacement.temporary.empty())
    ::unlinkat(descriptor(replacement.folder.handle), replacement.temporary.c_str(), 0);
  releaseTemporaryFile();
  letEndingSignalsThrough(held);
  replacement = Replacement();
}

}  // namespace quilmar
