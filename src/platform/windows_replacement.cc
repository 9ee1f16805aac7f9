// Replacing a file whole on Windows: the old file opened as an ordinary
// report's open would open it, so that a replacement is refused wherever
// writing the file is (a read-only file, access control that denies it, a
// file another program holds); a new file created beside it, flushed, then
// ReplaceFileW, which keeps the old file's attributes and access control on
// the new one. The new file is open with delete sharing,
// so that the console's close or Ctrl+Break, which end the program on
// another thread, can still mark it for removal.
#include <windows.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "platform/native_replacement.h"
#include "platform/windows_file_failure.h"
#include "platform/windows_text.h"

namespace quilmar {

namespace {

HANDLE handleOf(NativeFile file) { return reinterpret_cast<HANDLE>(file); }

// The new file to remove when the console ends the program, guarded
// against the handler's thread.
std::mutex gHeldLock;
std::wstring gHeldFile;

BOOL WINAPI removeHeldFile(DWORD) {
  const std::lock_guard<std::mutex> held(gHeldLock);
  if (!gHeldFile.empty()) ::DeleteFileW(gHeldFile.c_str());
  return FALSE;  // the system's own handling ends the program
}

void holdFile(const std::wstring& name) {
  const std::lock_guard<std::mutex> held(gHeldLock);
  gHeldFile = name;
}

void releaseFile() {
  const std::lock_guard<std::mutex> held(gHeldLock);
  gHeldFile.clear();
}

FileIdentity identityOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return {};
  return {info.dwVolumeSerialNumber,
          (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow, true};
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Whether `path` names a pipe or a device by a namespace of its own
// ("\\.\pipe\x", "\\.\COM1", "\\server\pipe\x"): opened even to ask what
// it is, a pipe would take the one instance the report's open needs. A
// drive's long-path form ("\\?\C:\...") names disk files.
bool namesPipeOrDevice(const std::string& path) {
  if (path.size() < 3 || !isSeparator(path[0]) || !isSeparator(path[1])) return false;
  if ((path[2] == '.' || path[2] == '?') && path.size() > 3 && isSeparator(path[3]))
    return !(path[2] == '?' && path.size() > 5 && path[5] == ':');
  // \\server\share\...: a pipe when the share is "pipe", in any case.
  const size_t share = path.find_first_of("\\/", 2);
  if (share == std::string::npos) return false;
  const size_t end = std::min(path.find_first_of("\\/", share + 1), path.size());
  if (end - share - 1 != 4) return false;
  for (size_t i = 0; i < 4; ++i)
    if ((path[share + 1 + i] | 0x20) != "pipe"[i]) return false;
  return true;
}

}  // namespace

FileIdentity regularFileIdentity(NativeFile file) { return identityOf(handleOf(file)); }

FileIdentity regularFileIdentityAt(const FoundPath& found) {
  std::wstring name;
  if (namesPipeOrDevice(found.path) || !wideFromUtf8(found.path, name)) return {};
  const HANDLE handle =
      ::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  const FileIdentity identity = identityOf(handle);
  ::CloseHandle(handle);
  return identity;
}

FileFailure beginReplacement(const FoundPath& found, const FileIdentity& source,
                             Replacement& replacement, NativeFile& file) {
  std::wstring name;
  if (!wideFromUtf8(found.path, name)) return FileFailure::kBadName;
  // The file itself, by the name it has on disk (its case, links followed),
  // is what the new file replaces; opened as openForWriting opens a report,
  // it is refused where that would be.
  const HANDLE old = ::CreateFileW(name.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  if (old == INVALID_HANDLE_VALUE) return failureOfSystemCode(::GetLastError());
  const bool sameFile = isSameFile(identityOf(old), source);
  std::wstring full(32768, L'\0');
  const DWORD length = ::GetFinalPathNameByHandleW(old, full.data(), static_cast<DWORD>(full.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  const DWORD nameFailure = ::GetLastError();
  ::CloseHandle(old);
  if (!sameFile) return FileFailure::kAccessDenied;
  if (length == 0 || length >= full.size()) return failureOfSystemCode(nameFailure);
  full.resize(length);
  const size_t slash = full.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return FileFailure::kBadName;
  const std::wstring folder = full.substr(0, slash + 1);
  // A name no other file has: the process number and a count, tried until
  // one is free.
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const std::wstring temporary = folder + L"quilmar-" + std::to_wstring(::GetCurrentProcessId()) +
                                   L"-" + std::to_wstring(attempt) + L".tmp";
    holdFile(temporary);
    const HANDLE handle = ::CreateFileW(temporary.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD code = ::GetLastError();
      releaseFile();
      if (code == ERROR_FILE_EXISTS) continue;
      return failureOfSystemCode(code);
    }
    ::SetConsoleCtrlHandler(removeHeldFile, TRUE);
    replacement.target = utf8FromWide(full);
    replacement.temporary = utf8FromWide(temporary);
    replacement.active = true;
    file = reinterpret_cast<NativeFile>(handle);
    return FileFailure::kNone;
  }
  return FileFailure::kNoRoom;
}

FileFailure finishReplacement(Replacement& replacement, NativeFile file) {
  DWORD code = ::FlushFileBuffers(handleOf(file)) ? ERROR_SUCCESS : ::GetLastError();
  if (!::CloseHandle(handleOf(file)) && code == ERROR_SUCCESS) code = ::GetLastError();
  std::wstring target, temporary;
  wideFromUtf8(replacement.target, target);
  wideFromUtf8(replacement.temporary, temporary);
  if (code == ERROR_SUCCESS &&
      !::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                      REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
    code = ::GetLastError();
  if (code != ERROR_SUCCESS) ::DeleteFileW(temporary.c_str());
  releaseFile();
  ::SetConsoleCtrlHandler(removeHeldFile, FALSE);
  replacement = Replacement();
  return code == ERROR_SUCCESS ? FileFailure::kNone : failureOfSystemCode(code);
}

void abandonReplacement(Replacement& replacement) {
  std::wstring temporary;
  wideFromUtf8(replacement.temporary, temporary);
  ::DeleteFileW(temporary.c_str());
  releaseFile();
  ::SetConsoleCtrlHandler(removeHeldFile, FALSE);
  replacement = Replacement();
}

}  // namespace quilmar
