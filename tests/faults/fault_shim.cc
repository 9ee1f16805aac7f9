// The one fault-making library of the whole-program tests, preloaded
// (LD_PRELOAD) into the program under test. It makes the faults that no
// file, pipe or device the tests can reach makes by itself, each chosen by
// an environment variable; with none of them set it changes nothing.
// Extend this library when a test needs another such fault: every fault
// the tests make this way is made, and listed, here.
//
// Using it: a test names its settings in RunOptions::faults
// (tests/program_runner.h), which preloads the library (the build's
// quilmar_fault_shim, whose path a test program gets as QUILMAR_FAULT_SHIM)
// and, in a sanitizer build, lets it come before the sanitizer's runtime.
//
// Which output or input a fault hits ("the target") is chosen in one of two
// ways: by descriptor number (..._FD=n) or by file name (..._FILE=name: any
// file whose path, as /proc/self/fd tells it, ends in /name). Where both
// are set, a descriptor that matches either is a target.
//
// Writes:
//   QUILMAR_TEST_WRITE_NOTHING_TO_FD=n     write() to the target returns 0,
//   QUILMAR_TEST_WRITE_NOTHING_TO_FILE=name  taking nothing. This comes
//                                            before a short write.
//   QUILMAR_TEST_WRITE_AT_MOST=k           write() to the target takes at
//   QUILMAR_TEST_SHORT_WRITE_TO_FD=n         most k bytes a call (a short
//   QUILMAR_TEST_SHORT_WRITE_TO_FILE=name    write, as a pipe or a slow
//                                            device may give). k=1 with
//                                            n=1: a console that takes one
//                                            byte a write.
//   QUILMAR_TEST_WRITE_STALLS_TO_FD=n      write() to the target takes its
//   QUILMAR_TEST_WRITE_STALLS_TO_REGULAR=1   bytes, then waits for a signal
//                                            for good: a write that a signal
//                                            comes to part-way. _REGULAR: the
//                                            target is any regular file,
//                                            named or not.
//   QUILMAR_TEST_WRITE_FAILS_ONCE_AFTER=n  write() to the target (by file
//   QUILMAR_TEST_WRITE_FAILS_TO_FILE=name    name) takes bytes up to the
//                                            n-th in all, then fails once
//                                            with EIO; later writes go
//                                            through: a device that takes
//                                            part of a write and then fails.
// Files:
//   QUILMAR_TEST_NO_UNNAMED_FILES=1        openat() with O_TMPFILE fails
//                                            with EOPNOTSUPP, as on a file
//                                            system that makes no unnamed
//                                            files.
//   QUILMAR_TEST_OPEN_STOPS_AT=name        the first openat() of a path
//                                            whose last part is `name` stops
//                                            the process (SIGSTOP) before it
//                                            opens, so that a test may change
//                                            the file system at that moment
//                                            and then let it go on (SIGCONT).
// Descriptors:
//   QUILMAR_TEST_TAKE_ALL_DESCRIPTORS=1    at start, once every library is
//                                            loaded, takes every descriptor
//                                            the limit on open files leaves
//                                            (a process that has as many
//                                            files open as it may).
//   QUILMAR_TEST_DESCRIPTORS_LEFT=n        with it, gives the last n back: a
//                                            process that may open n more.
// Reads:
//   QUILMAR_TEST_READ_FAILS_ON_FILE=name   read() and pread() of the target
//   QUILMAR_TEST_READ_FAILS_AFTER=n          (a file name only) work n times,
//                                            counted over all threads, then
//                                            fail with EIO every time.
//   QUILMAR_TEST_READ_FAILS_ONLY=pread|read  limits the failures, and the
//                                            count, to one of the two calls
//                                            (both by default).
//   QUILMAR_TEST_READ_FAILS_OFF_MAIN=1     limits them, and the count, to
//                                            the threads the program starts:
//                                            its main thread reads on.
// Threads:
//   QUILMAR_TEST_THREADS_FAIL_AFTER=n      pthread_create() starts n threads,
//                                            then fails with EAGAIN, as under
//                                            a limit on tasks.
//
// What it cannot reach: only calls that go through these names in the
// program's dynamic symbols are wrapped. The C library's own writes and
// reads (stdio's fwrite, printf, fread, ...) call the system directly and
// are never faulted; the programs' output that a test faults goes through
// write() itself. It reads /proc/self/fd, so it works on Linux only.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace {

long numberFrom(const char* variable, long otherwise) {
  const char* text = ::getenv(variable);
  return text != nullptr && *text != '\0' ? ::atol(text) : otherwise;
}

bool isNamedFile(int fd, const char* name) {
  if (name == nullptr || *name == '\0') return false;
  char target[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
  const size_t nameLength = ::strlen(name);
  return length > static_cast<ssize_t>(nameLength) && target[length - nameLength - 1] == '/' &&
         ::memcmp(target + length - nameLength, name, nameLength) == 0;
}

bool isTarget(int fd, const char* fdVariable, const char* fileVariable) {
  if (const char* chosen = ::getenv(fdVariable))
    if (*chosen != '\0' && fd == ::atoi(chosen)) return true;
  return isNamedFile(fd, ::getenv(fileVariable));
}

// True when this read of fd is one that must fail.
bool readFails(int fd, const char* call) {
  const char* only = ::getenv("QUILMAR_TEST_READ_FAILS_ONLY");
  if (only != nullptr && *only != '\0' && ::strcmp(only, call) != 0) return false;
  if (!isNamedFile(fd, ::getenv("QUILMAR_TEST_READ_FAILS_ON_FILE"))) return false;
  if (numberFrom("QUILMAR_TEST_READ_FAILS_OFF_MAIN", 0) != 0 && ::gettid() == ::getpid())
    return false;
  static std::atomic<long> readsDone{0};
  return readsDone.fetch_add(1) >= numberFrom("QUILMAR_TEST_READ_FAILS_AFTER", 0);
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

__attribute__((constructor)) void takeAllDescriptors() {
  if (numberFrom("QUILMAR_TEST_TAKE_ALL_DESCRIPTORS", 0) == 0) return;
  int taken[4096];
  long count = 0;
  for (int fd; count < 4096 && (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
    taken[count++] = fd;
  for (long left = numberFrom("QUILMAR_TEST_DESCRIPTORS_LEFT", 0); left > 0 && count > 0; --left)
    ::close(taken[--count]);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  static const auto realWrite = next<ssize_t (*)(int, const void*, size_t)>("write");
  if (isTarget(fd, "QUILMAR_TEST_WRITE_NOTHING_TO_FD", "QUILMAR_TEST_WRITE_NOTHING_TO_FILE"))
    return 0;
  static std::atomic<long> writtenBeforeFailure{0};
  static std::atomic<bool> failed{false};
  const long failAfter = numberFrom("QUILMAR_TEST_WRITE_FAILS_ONCE_AFTER", -1);
  if (failAfter >= 0 && !failed && isTarget(fd, "", "QUILMAR_TEST_WRITE_FAILS_TO_FILE")) {
    const long room = failAfter - writtenBeforeFailure;
    if (room <= 0) {
      failed = true;
      errno = EIO;
      return -1;
    }
    if (count > static_cast<size_t>(room)) count = static_cast<size_t>(room);
    const ssize_t written = realWrite(fd, bytes, count);
    if (written > 0) writtenBeforeFailure += written;
    return written;
  }
  const long atMost = numberFrom("QUILMAR_TEST_WRITE_AT_MOST", 0);
  if (atMost > 0 && count > static_cast<size_t>(atMost) &&
      isTarget(fd, "QUILMAR_TEST_SHORT_WRITE_TO_FD", "QUILMAR_TEST_SHORT_WRITE_TO_FILE"))
    count = static_cast<size_t>(atMost);
  const ssize_t written = realWrite(fd, bytes, count);
  struct stat status;
  if (isTarget(fd, "QUILMAR_TEST_WRITE_STALLS_TO_FD", "") ||
      (numberFrom("QUILMAR_TEST_WRITE_STALLS_TO_REGULAR", 0) != 0 && ::fstat(fd, &status) == 0 &&
       S_ISREG(status.st_mode))) {
    for (;;) ::pause();
  }
  return written;
}

namespace {

template <typename Open>
int openFaulted(Open realOpen, int folder, const char* path, int flags, va_list rest) {
  // The mode is there only for a file the open may create.
  const mode_t mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE
                          ? static_cast<mode_t>(va_arg(rest, unsigned))
                          : 0;
  if ((flags & O_TMPFILE) == O_TMPFILE && numberFrom("QUILMAR_TEST_NO_UNNAMED_FILES", 0) != 0) {
    errno = EOPNOTSUPP;
    return -1;
  }
  static std::atomic<bool> stopped{false};
  const char* stopAt = ::getenv("QUILMAR_TEST_OPEN_STOPS_AT");
  if (stopAt != nullptr && *stopAt != '\0' && !stopped) {
    const char* slash = ::strrchr(path, '/');
    if (::strcmp(slash != nullptr ? slash + 1 : path, stopAt) == 0 && !stopped.exchange(true))
      ::raise(SIGSTOP);
  }
  return realOpen(folder, path, flags, mode);
}

}  // namespace

// Built with 64-bit offsets, as the program is, this is the name it calls
// (openat64 where the C library tells the two apart).
extern "C" int openat(int folder, const char* path, int flags, ...) {
  static const auto realOpen = next<int (*)(int, const char*, int, ...)>("openat");
  va_list rest;
  va_start(rest, flags);
  const int fd = openFaulted(realOpen, folder, path, flags, rest);
  va_end(rest);
  return fd;
}

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  static const auto realRead = next<ssize_t (*)(int, void*, size_t)>("read");
  if (readFails(fd, "read")) {
    errno = EIO;
    return -1;
  }
  return realRead(fd, buffer, count);
}

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  static const auto realPread = next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  if (readFails(fd, "pread")) {
    errno = EIO;
    return -1;
  }
  return realPread(fd, buffer, count, offset);
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*body)(void*), void* argument) {
  static const auto realCreate =
      next<int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>("pthread_create");
  static std::atomic<long> started{0};
  const long limit = numberFrom("QUILMAR_TEST_THREADS_FAIL_AFTER", -1);
  if (limit >= 0 && started.fetch_add(1) >= limit) return EAGAIN;
  return realCreate(thread, attributes, body, argument);
}
