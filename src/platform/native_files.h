// The seam to the operating system's files: open, read, write and close on
// the system's own handles, each failure told as one of a few kinds. The
// platform's files (posix_files.cc, ...) define these with its calls and a
// table from its failure codes to the kinds; what a kind means to the user,
// its error number, is decided by the file services above.
#ifndef QUILMAR_PLATFORM_NATIVE_FILES_H_
#define QUILMAR_PLATFORM_NATIVE_FILES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace quilmar {

/// A file the system has open for the program: its descriptor or handle.
using NativeFile = intptr_t;
inline constexpr NativeFile kNoNativeFile = -1;

/// Why the system refused an operation on a file.
enum class FileFailure {
  kNone,
  kNotFound,        // no file of that name
  kPathNotFound,    // a directory on the way is missing, or is no directory
  kBadName,         // a name the file system cannot take (too long, say)
  kAccessDenied,    // refused: permissions, a directory, a device that cannot be used
  kInUse,           // shared or locked by another program, or busy
  kWriteProtected,  // a medium that may not be written
  kNoRoom,          // the medium, its directory or the user's quota is full
  kTooLarge,        // the file may grow no further
  kTooManyOpen,     // no further file can be opened
  kOther,
};

/// What tells a file from every other on the system, whatever name leads
/// to it: its volume and its number there.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
  bool known = false;
};

/// Whether `a` and `b` are both known and the same file.
inline bool isSameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.volume == b.volume && a.index == b.index;
}

/// A folder held open by the program, closed when this goes.
struct HeldFolder {
  NativeFile handle = kNoNativeFile;
  HeldFolder() = default;
  explicit HeldFolder(NativeFile folder) : handle(folder) {}
  HeldFolder(HeldFolder&& other) noexcept : handle(std::exchange(other.handle, kNoNativeFile)) {}
  HeldFolder& operator=(HeldFolder&& other) noexcept {
    std::swap(handle, other.handle);
    return *this;
  }
  ~HeldFolder();
  bool isHeld() const { return handle != kNoNativeFile; }
};

/// Where a name typed by the user leads.
struct FoundPath {
  /// kTooManyOpen: a directory on the way could not be searched for the
  /// name because no further file can be opened.
  enum Status { kFound, kMissingFile, kMissingDirectory, kTooManyOpen };
  Status status;
  /// The file's path as found; for kMissingFile the missing file's path,
  /// for kMissingDirectory the missing directory's.
  std::string path;
  /// Where the platform looks the name up part by part (kFound and
  /// kMissingFile): the folder that holds the file, kept open from the
  /// lookup on, and the file's name in it (or the rest of the path from
  /// it, where the lookup could go no further). The opens of a FoundPath go
  /// through these and never through `path` again, so that what they open
  /// is what the lookup checked, whatever is renamed or swapped for a link
  /// on the way meanwhile. Not held: the opens take `path`.
  HeldFolder folder;
  std::string name;
  /// The lookup took this name in a folder where others may plant links
  /// (see findIgnoringCase) either as an entry that was no link, or as a
  /// file that was not there: a link found there now has been planted
  /// since, and the opens refuse it instead of following it.
  bool refuseLink = false;
};

/// Finds the file the user typed as `typed` the way the platform's users
/// expect: regardless of case, where the file system itself matches names
/// by their exact bytes.
FoundPath findFile(std::string_view typed);

/// Whether an open may wait for the other end of a named pipe.
enum class Peer { kWaitFor, kDoNotWaitFor };

/// Opens the existing file at `path` for reading. With Peer::kWaitFor a
/// named pipe's open waits for a writer, as any reader's open of one does;
/// nothing else waits for a peer (a named pipe with no writer does not hold
/// the program up otherwise).
FileFailure openForReading(const std::string& path, NativeFile& file,
                           Peer pipeWriter = Peer::kDoNotWaitFor);
/// The same for the file the lookup found (kFound).
FileFailure openForReading(const FoundPath& found, NativeFile& file,
                           Peer pipeWriter = Peer::kDoNotWaitFor);

/// Opens the file at `path` for writing, creating it or discarding its
/// contents, never waiting for a peer.
FileFailure openForWriting(const std::string& path, NativeFile& file);
/// The same for the file the lookup found or found missing (kFound,
/// kMissingFile).
FileFailure openForWriting(const FoundPath& found, NativeFile& file);

/// Whether `file` is a character device (a terminal, the null device, ...)
/// rather than a disk file.
bool isCharacterDevice(NativeFile file);

/// Reads at most `capacity` bytes into `buffer`; `got` is 0 at the end of
/// the file.
FileFailure readFile(NativeFile file, unsigned char* buffer, size_t capacity, size_t& got);

/// The size in bytes of `file` when it is a regular file, whose bytes can
/// be read from any offset; -1 for anything else (a pipe, a device).
int64_t regularFileBytes(NativeFile file);

/// Moves the next readFile of a regular file to `offset`.
FileFailure seekFile(NativeFile file, uint64_t offset);

/// Reads at most `capacity` bytes at `offset` of a regular file without
/// moving its offset, safe beside such reads on other threads; `got` is 0
/// at the end of the file.
FileFailure readFileAt(NativeFile file, unsigned char* buffer, size_t capacity, uint64_t offset,
                       size_t& got);

/// A handle of its own to the open `file`, for reads at offsets on another
/// thread (readFileAt): closing one leaves the other open, and it is not
/// handed to programs the process starts.
FileFailure duplicateFile(NativeFile file, NativeFile& copy);

/// A handle of its own to the process's standard input, read from where
/// it stands: closing it leaves standard input open, and it is not handed
/// to programs the process starts.
FileFailure duplicateStandardInput(NativeFile& copy);

/// Writes all `size` bytes, or fails; `taken` is how many the file took. A
/// medium that takes nothing more is kNoRoom.
FileFailure writeFile(NativeFile file, const unsigned char* bytes, size_t size, size_t& taken);

/// Closes `file`; the handle is gone afterwards whatever the outcome.
FileFailure closeFile(NativeFile file);

inline HeldFolder::~HeldFolder() {
  if (handle != kNoNativeFile) closeFile(handle);
}

}  // namespace quilmar

#endif  // QUILMAR_PLATFORM_NATIVE_FILES_H_
