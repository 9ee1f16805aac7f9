// quilmar-view's streams on Windows: CreateFileW with the name in UTF-16,
// ReadFile, and WriteFile on the standard handles, so that bytes go out as
// they are (no text-mode translation of line ends). A console is written
// in UTF-16 with WriteConsoleW instead, which shows the UTF-8 text in its
// own letters whatever the console's code page, and changes nothing that
// would outlast the program. The colour escapes are shown by a console
// only with its virtual terminal processing on: it is turned on for them
// and put back as it was. Failures are worded by the system
// (FormatMessageW).
#include <windows.h>

#include <algorithm>

#include "platform/windows_text.h"
#include "view/streams.h"

namespace quilmar::view {

namespace {

// Not in every SDK's headers.
constexpr DWORD kVirtualTerminalProcessing = 0x0004;

// The most bytes one ReadFile or WriteFile call is given (a DWORD counts
// them), and the most UTF-16 units one WriteConsoleW call is given: older
// consoles refuse a write of much more than 64 KiB.
constexpr std::size_t kMostBytesPerCall = 1 << 30;
constexpr std::size_t kMostUnitsPerConsoleWrite = 8192;

struct StandardStreams {
  HANDLE output;
  HANDLE error;
  bool outputIsConsole;
  bool errorIsConsole;
};

bool isConsole(HANDLE handle) {
  DWORD mode;
  return ::GetConsoleMode(handle, &mode) != 0;
}

const StandardStreams& standardStreams() {
  static const StandardStreams streams = [] {
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    return StandardStreams{output, error, isConsole(output), isConsole(error)};
  }();
  return streams;
}

// The console mode that turnOnTerminalEscapes changed, to be put back.
struct SavedConsole {
  bool changed = false;
  DWORD mode = 0;
};
SavedConsole savedConsole;

// The system's wording of `code`, on one line and without its full stop,
// as the other parts of the message stand.
std::string reasonOf(DWORD code) {
  wchar_t text[512];
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
      static_cast<DWORD>(std::size(text)), nullptr);
  if (length == 0) return "error " + std::to_string(code);
  std::string reason = utf8FromWide({text, length});
  while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' ||
                             reason.back() == ' ' || reason.back() == '.'))
    reason.pop_back();
  return reason;
}

// A write that the system says took nothing: it would take nothing again.
constexpr std::string_view kNothingTaken = "the output took none of the bytes written to it";

bool writeBytes(HANDLE handle, std::string_view bytes, std::string& reason) {
  while (!bytes.empty()) {
    DWORD wrote = 0;
    const DWORD size = static_cast<DWORD>(std::min(bytes.size(), kMostBytesPerCall));
    if (!::WriteFile(handle, bytes.data(), size, &wrote, nullptr)) {
      reason = reasonOf(::GetLastError());
      return false;
    }
    if (wrote == 0) {
      reason = kNothingTaken;
      return false;
    }
    bytes.remove_prefix(wrote);
  }
  return true;
}

// Writes `bytes` to a console as UTF-16, in slices that end between two
// characters; bytes that are no UTF-8 go as they are.
bool writeConsole(HANDLE handle, std::string_view bytes, std::string& reason) {
  std::wstring wide;
  if (!wideFromUtf8(bytes, wide)) return writeBytes(handle, bytes, reason);
  std::wstring_view rest = wide;
  while (!rest.empty()) {
    std::size_t size = std::min(rest.size(), kMostUnitsPerConsoleWrite);
    if (size < rest.size() && IS_HIGH_SURROGATE(rest[size - 1])) --size;
    DWORD wrote = 0;
    if (!::WriteConsoleW(handle, rest.data(), static_cast<DWORD>(size), &wrote, nullptr)) {
      reason = reasonOf(::GetLastError());
      return false;
    }
    if (wrote == 0) {
      reason = kNothingTaken;
      return false;
    }
    rest.remove_prefix(std::min<std::size_t>(wrote, rest.size()));
  }
  return true;
}

bool writeAll(HANDLE handle, bool console, std::string_view bytes, std::string& reason) {
  return console ? writeConsole(handle, bytes, reason) : writeBytes(handle, bytes, reason);
}

// An interrupt (Ctrl+C, the console closed) ends the program where it
// stands: the console gets its mode back first. FALSE lets the system's
// own handling end the process.
BOOL WINAPI restoreOnInterrupt(DWORD) {
  if (savedConsole.changed) ::SetConsoleMode(standardStreams().output, savedConsole.mode);
  return FALSE;
}

}  // namespace

void prepareStandardStreams() { standardStreams(); }

// Others may go on writing the report while it is shown.
bool openInputStream(const std::string& path, InputStream& input, std::string& reason) {
  std::wstring name;
  if (!wideFromUtf8(path, name)) {
    reason = reasonOf(ERROR_INVALID_NAME);
    return false;
  }
  const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    reason = reasonOf(::GetLastError());
    return false;
  }
  input = {reinterpret_cast<intptr_t>(handle), true};
  return true;
}

InputStream standardInput() {
  return {reinterpret_cast<intptr_t>(::GetStdHandle(STD_INPUT_HANDLE)), false};
}

void closeInputStream(InputStream& input) {
  if (input.ownsHandle) ::CloseHandle(reinterpret_cast<HANDLE>(input.handle));
  input = {};
}

long long readInputStream(InputStream& input, char* buffer, std::size_t size, std::string& reason) {
  DWORD got = 0;
  const DWORD capacity = static_cast<DWORD>(std::min(size, kMostBytesPerCall));
  if (::ReadFile(reinterpret_cast<HANDLE>(input.handle), buffer, capacity, &got, nullptr))
    return got;
  const DWORD code = ::GetLastError();
  // A pipe whose writer has gone has come to its end, as a file does.
  if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return 0;
  reason = reasonOf(code);
  return -1;
}

bool writeStandardOutput(std::string_view bytes, std::string& reason) {
  const StandardStreams& streams = standardStreams();
  return writeAll(streams.output, streams.outputIsConsole, bytes, reason);
}

void writeStandardError(std::string_view bytes) {
  const StandardStreams& streams = standardStreams();
  std::string ignored;
  writeAll(streams.error, streams.errorIsConsole, bytes, ignored);
}

bool standardOutputIsTerminal() { return standardStreams().outputIsConsole; }

// A file or a pipe takes the escapes as bytes; a console shows them when
// its virtual terminal processing is on (Windows 10 and later can turn it
// on), else as text.
bool turnOnTerminalEscapes() {
  const StandardStreams& streams = standardStreams();
  if (!streams.outputIsConsole) return true;
  DWORD mode = 0;
  if (!::GetConsoleMode(streams.output, &mode)) return false;
  if ((mode & kVirtualTerminalProcessing) != 0 && (mode & ENABLE_PROCESSED_OUTPUT) != 0) return true;
  savedConsole = {true, mode};
  ::SetConsoleCtrlHandler(restoreOnInterrupt, TRUE);
  if (::SetConsoleMode(streams.output, mode | ENABLE_PROCESSED_OUTPUT | kVirtualTerminalProcessing))
    return true;
  restoreStandardStreams();
  return false;
}

void restoreStandardStreams() {
  if (!savedConsole.changed) return;
  ::SetConsoleMode(standardStreams().output, savedConsole.mode);
  savedConsole.changed = false;
  ::SetConsoleCtrlHandler(restoreOnInterrupt, FALSE);
}

}  // namespace quilmar::view
