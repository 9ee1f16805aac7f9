// The file seam on Windows: CreateFileW, ReadFile, WriteFile and
// CloseHandle, names converted from the command line's UTF-8 to UTF-16, and
// GetLastError told as a FileFailure by one table. The file system matches
// case itself, both \ and / separate the parts of a name, and a leading
// drive letter is a drive: names go to the system as typed.
#include <windows.h>

#include <mutex>

#include "platform/native_files.h"
#include "platform/windows_file_failure.h"
#include "platform/windows_text.h"

namespace quilmar {

namespace {

// Not in every SDK's headers.
constexpr DWORD kDiskQuotaExceeded = 1295;

struct FailureOfCode {
  DWORD code;
  FileFailure failure;
};

constexpr FailureOfCode kFailures[] = {
    {ERROR_FILE_NOT_FOUND, FileFailure::kNotFound},
    {ERROR_PATH_NOT_FOUND, FileFailure::kPathNotFound},
    {ERROR_INVALID_DRIVE, FileFailure::kPathNotFound},
    {ERROR_BAD_NETPATH, FileFailure::kPathNotFound},
    {ERROR_BAD_NET_NAME, FileFailure::kPathNotFound},
    {ERROR_INVALID_NAME, FileFailure::kBadName},
    {ERROR_BAD_PATHNAME, FileFailure::kBadName},
    {ERROR_FILENAME_EXCED_RANGE, FileFailure::kBadName},
    {ERROR_ACCESS_DENIED, FileFailure::kAccessDenied},
    {ERROR_SHARING_VIOLATION, FileFailure::kInUse},
    {ERROR_LOCK_VIOLATION, FileFailure::kInUse},
    {ERROR_WRITE_PROTECT, FileFailure::kWriteProtected},
    {ERROR_DISK_FULL, FileFailure::kNoRoom},
    {ERROR_HANDLE_DISK_FULL, FileFailure::kNoRoom},
    {kDiskQuotaExceeded, FileFailure::kNoRoom},
    {ERROR_CANNOT_MAKE, FileFailure::kNoRoom},  // no room in the directory
    {ERROR_FILE_TOO_LARGE, FileFailure::kTooLarge},
    {ERROR_TOO_MANY_OPEN_FILES, FileFailure::kTooManyOpen},
};

}  // namespace

FileFailure failureOfSystemCode(DWORD code) {
  for (const FailureOfCode& entry : kFailures)
    if (entry.code == code) return entry.failure;
  return FileFailure::kOther;
}

namespace {

FileFailure lastFailure() { return failureOfSystemCode(::GetLastError()); }

HANDLE handleOf(NativeFile file) { return reinterpret_cast<HANDLE>(file); }

// ReadFile at an offset moves the file pointer of a handle opened for
// sequential reads. Reads at an offset put it back, and hold this lock
// meanwhile, as sequential reads and seeks do: none of them, on whatever
// thread, sees the pointer moved.
std::mutex& filePointerLock() {
  static std::mutex lock;
  return lock;
}

FileFailure open(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                 NativeFile& file) {
  std::wstring name;
  // The command line was UTF-16: a name that is no UTF-8 cannot be one.
  if (!wideFromUtf8(path, name)) return FileFailure::kBadName;
  const HANDLE handle = ::CreateFileW(name.c_str(), access, share, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastFailure();
  file = reinterpret_cast<NativeFile>(handle);
  return FileFailure::kNone;
}

}  // namespace

// The system looks the name up itself, at the open: no folder is held.
FoundPath findFile(std::string_view typed) {
  return {FoundPath::kFound, std::string(typed), HeldFolder(), std::string(), false};
}

// Others may go on reading and writing the tracking file while it is read,
// as they may on every other system. A named pipe without a free instance
// fails at once instead of being waited for, whatever the caller allows.
FileFailure openForReading(const std::string& path, NativeFile& file, Peer) {
  return open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
              OPEN_EXISTING, file);
}

FileFailure openForReading(const FoundPath& found, NativeFile& file, Peer pipeWriter) {
  return openForReading(found.path, file, pipeWriter);
}

// Others may read the report while it is written, not write it.
FileFailure openForWriting(const std::string& path, NativeFile& file) {
  return open(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, file);
}

FileFailure openForWriting(const FoundPath& found, NativeFile& file) {
  return openForWriting(found.path, file);
}

bool isCharacterDevice(NativeFile file) { return ::GetFileType(handleOf(file)) == FILE_TYPE_CHAR; }

FileFailure readFile(NativeFile file, unsigned char* buffer, size_t capacity, size_t& got) {
  const std::lock_guard<std::mutex> held(filePointerLock());
  DWORD read = 0;
  got = 0;
  if (::ReadFile(handleOf(file), buffer, static_cast<DWORD>(capacity), &read, nullptr)) {
    got = read;
    return FileFailure::kNone;
  }
  const DWORD code = ::GetLastError();
  // A pipe whose writer has gone has come to its end, as a file does.
  if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return FileFailure::kNone;
  return failureOfSystemCode(code);
}

int64_t regularFileBytes(NativeFile file) {
  LARGE_INTEGER size;
  if (::GetFileType(handleOf(file)) != FILE_TYPE_DISK || !::GetFileSizeEx(handleOf(file), &size))
    return -1;
  return size.QuadPart;
}

FileFailure seekFile(NativeFile file, uint64_t offset) {
  const std::lock_guard<std::mutex> held(filePointerLock());
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(offset);
  return ::SetFilePointerEx(handleOf(file), to, nullptr, FILE_BEGIN) ? FileFailure::kNone
                                                                      : lastFailure();
}

FileFailure readFileAt(NativeFile file, unsigned char* buffer, size_t capacity, uint64_t offset,
                       size_t& got) {
  got = 0;
  const std::lock_guard<std::mutex> held(filePointerLock());
  const HANDLE handle = handleOf(file);
  LARGE_INTEGER saved;
  const LARGE_INTEGER here = {};
  if (!::SetFilePointerEx(handle, here, &saved, FILE_CURRENT)) return lastFailure();
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD read = 0;
  const BOOL ok = ::ReadFile(handle, buffer, static_cast<DWORD>(capacity), &read, &at);
  const DWORD code = ok ? ERROR_SUCCESS : ::GetLastError();
  ::SetFilePointerEx(handle, saved, nullptr, FILE_BEGIN);
  if (ok) {
    got = read;
    return FileFailure::kNone;
  }
  // At or past the end there is nothing to read, as for readFile.
  return code == ERROR_HANDLE_EOF ? FileFailure::kNone : failureOfSystemCode(code);
}

FileFailure writeFile(NativeFile file, const unsigned char* bytes, size_t size, size_t& taken) {
  taken = 0;
  while (taken < size) {
    DWORD written = 0;
    const BOOL ok = ::WriteFile(handleOf(file), bytes + taken, static_cast<DWORD>(size - taken),
                                &written, nullptr);
    taken += written;
    if (!ok) return lastFailure();
    if (written == 0) return FileFailure::kNoRoom;
  }
  return FileFailure::kNone;
}

// The copy shares the file's pointer, which filePointerLock guards for
// every handle alike.
FileFailure duplicateFile(NativeFile file, NativeFile& copy) {
  const HANDLE process = ::GetCurrentProcess();
  HANDLE handle = nullptr;
  if (!::DuplicateHandle(process, handleOf(file), process, &handle, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
    return lastFailure();
  copy = reinterpret_cast<NativeFile>(handle);
  return FileFailure::kNone;
}

FileFailure duplicateStandardInput(NativeFile& copy) {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (input == INVALID_HANDLE_VALUE || input == nullptr) return FileFailure::kNotFound;
  return duplicateFile(reinterpret_cast<NativeFile>(input), copy);
}

FileFailure closeFile(NativeFile file) {
  return ::CloseHandle(handleOf(file)) ? FileFailure::kNone : lastFailure();
}

}  // namespace quilmar
