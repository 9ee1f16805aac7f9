// Another program on Windows, as the fault checks of .ci/cross-windows need
// one: it holds a file or a pipe the way a second program would, says
// "ready" on standard output once it does, and lets go when its standard
// input ends, so that the checks wait for states, never for times.
//
//   windows_fault_helper exclusive PATH    PATH open, shared with no one
//   windows_fault_helper fill PIPE FILE    serves FILE's bytes on the named pipe
//                                          PIPE, and once a reader has connected
//                                          opens FILE again and again until no
//                                          further file can be opened
//   windows_fault_helper gone PIPE         a named pipe whose reader goes away as
//                                          soon as a writer has connected
//   windows_fault_helper stalled ERRORS PROGRAM [ARGUMENT...]
//                                          runs PROGRAM with the ARGUMENTs, its
//                                          standard output a pipe that takes
//                                          nothing (full, in no-wait mode: each
//                                          write succeeds with no byte written),
//                                          its standard error in the file ERRORS,
//                                          and says "exit STATUS" when it ends
//   windows_fault_helper console-mode FILE adds a line to FILE with the mode of
//                                          the console on standard output, in
//                                          hexadecimal, and its output code page
//                                          ("none" for no console)
//   windows_fault_helper -Command SCRIPT   stands in for powershell.exe, which
//                                          Wine lacks: says "script: SCRIPT", the
//                                          script as the command line handed it
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

[[noreturn]] void fail(const std::string& what) {
  say("failed: " + what + " (error " + std::to_string(::GetLastError()) + ")");
  std::exit(1);
}

void waitForEndOfInput() {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  char byte;
  DWORD got;
  while (::ReadFile(input, &byte, 1, &got, nullptr) && got > 0) {
  }
}

HANDLE openFile(const wchar_t* path, DWORD share) {
  return ::CreateFileW(path, GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string contentsOf(const wchar_t* path) {
  const HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) fail("open of the file to serve");
  std::string bytes;
  char block[4096];
  DWORD got;
  while (::ReadFile(file, block, sizeof block, &got, nullptr) && got > 0) bytes.append(block, got);
  ::CloseHandle(file);
  return bytes;
}

HANDLE createPipe(const wchar_t* name, DWORD direction) {
  const HANDLE pipe = ::CreateNamedPipeW(name, direction, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 1, 1, 0,
                                         nullptr);
  if (pipe == INVALID_HANDLE_VALUE) fail("CreateNamedPipeW");
  return pipe;
}

void connect(HANDLE pipe) {
  if (!::ConnectNamedPipe(pipe, nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED)
    fail("ConnectNamedPipe");
}

// The pipe of `stalled`: no reader ever takes a byte, and a write that
// finds it full returns at once, having written none.
int runStalled(int argc, wchar_t** argv) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE reader, writer;
  if (!::CreatePipe(&reader, &writer, &inherited, 1)) fail("CreatePipe");
  DWORD noWait = PIPE_NOWAIT;
  if (!::SetNamedPipeHandleState(writer, &noWait, nullptr, nullptr)) fail("SetNamedPipeHandleState");
  const HANDLE errors = ::CreateFileW(argv[2], GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (errors == INVALID_HANDLE_VALUE) fail("open of the file for standard error");
  const HANDLE none = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherited, OPEN_EXISTING, 0, nullptr);
  std::wstring commandLine;
  for (int i = 3; i < argc; ++i) commandLine += (i > 3 ? L" \"" : L"\"") + std::wstring(argv[i]) + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = none;
  startup.hStdOutput = writer;
  startup.hStdError = errors;
  PROCESS_INFORMATION process;
  if (!::CreateProcessW(argv[3], commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process))
    fail("CreateProcessW");
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  say("exit " + std::to_string(status));
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"exclusive" && argc == 3) {
    const HANDLE file = openFile(argv[2], 0);
    if (file == INVALID_HANDLE_VALUE) fail("open");
    say("ready");
    waitForEndOfInput();
    ::CloseHandle(file);
    return 0;
  }
  if (mode == L"fill" && argc == 4) {
    const std::string bytes = contentsOf(argv[3]);
    const HANDLE pipe = createPipe(argv[2], PIPE_ACCESS_OUTBOUND);
    say("ready");
    connect(pipe);
    std::vector<HANDLE> held;
    for (;;) {
      const HANDLE file = openFile(argv[3], FILE_SHARE_READ | FILE_SHARE_WRITE);
      if (file == INVALID_HANDLE_VALUE) break;
      held.push_back(file);
    }
    if (::GetLastError() != ERROR_TOO_MANY_OPEN_FILES) fail("an open that ended the filling");
    DWORD written;
    if (!::WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
      fail("WriteFile to the pipe");
    ::FlushFileBuffers(pipe);
    ::CloseHandle(pipe);
    say("holding " + std::to_string(held.size()) + " handles");
    waitForEndOfInput();
    for (HANDLE file : held) ::CloseHandle(file);
    return 0;
  }
  if (mode == L"gone" && argc == 3) {
    const HANDLE pipe = createPipe(argv[2], PIPE_ACCESS_INBOUND);
    say("ready");
    connect(pipe);
    ::CloseHandle(pipe);
    waitForEndOfInput();
    return 0;
  }
  if (mode == L"stalled" && argc >= 4) return runStalled(argc, argv);
  if (mode == L"console-mode" && argc == 3) {
    DWORD console = 0;
    char line[32];
    if (::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &console))
      std::snprintf(line, sizeof line, "%lx/%u\n", static_cast<unsigned long>(console),
                    ::GetConsoleOutputCP());
    else
      std::snprintf(line, sizeof line, "none\n");
    const HANDLE file = ::CreateFileW(argv[2], FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written;
    if (file == INVALID_HANDLE_VALUE ||
        !::WriteFile(file, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr))
      fail("the file for the console's mode");
    ::CloseHandle(file);
    return 0;
  }
  if (mode == L"-Command" && argc == 3) {
    std::string script(::WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, nullptr, 0, nullptr, nullptr), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, script.data(), static_cast<int>(script.size()),
                          nullptr, nullptr);
    script.pop_back();  // the terminating NUL
    say("script: " + script);
    return 0;
  }
  say("usage: windows_fault_helper exclusive PATH | fill PIPE FILE | gone PIPE | "
      "stalled ERRORS PROGRAM [ARGUMENT...] | console-mode FILE | -Command SCRIPT");
  return 2;
}
