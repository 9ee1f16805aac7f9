#include "program_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace quilmar::testing {

namespace {

// Reads both pipes to their ends without either filling up and blocking the
// child.
void drainPipes(int outFd, int errFd, std::string& out, std::string& err) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  int open = 2;
  char buffer[65536];
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        (i == 0 ? out : err).append(buffer, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

// This process's environment with `changes` made: "NAME=value" sets, "NAME"
// removes.
std::vector<std::string> environmentWith(const std::vector<std::string>& changes) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  for (const std::string& change : changes) {
    const std::string name = change.substr(0, change.find('='));
    std::erase_if(environment, [&name](const std::string& entry) {
      return entry.compare(0, name.size() + 1, name + "=") == 0;
    });
    if (change.size() > name.size()) environment.push_back(change);
  }
  return environment;
}

// The account that root runs permission tests as.
struct Account {
  std::string name;
  uid_t uid;
  gid_t gid;
};

std::optional<Account> unprivilegedAccount() {
  const passwd* entry = ::getpwnam("nobody");
  if (entry == nullptr || entry->pw_uid == 0) return std::nullopt;
  return Account{entry->pw_name, entry->pw_uid, entry->pw_gid};
}

// Drops root in the child about to start the program: no supplementary
// groups, then the account's group, then its user.
bool becomeAccount(const Account& account) {
  return ::setgroups(0, nullptr) == 0 && ::setgid(account.gid) == 0 &&
         ::setuid(account.uid) == 0;
}

// A built program may sit below a folder that only root may enter (a home of
// mode 700, a private temporary folder), so the unprivileged account runs a
// copy of it, made in a fresh folder under the temporary directory that
// every user may enter, and removed when the tests end. The fault library
// is preloaded from a copy there too (faultLibraryEnvironment).
class ProgramCopies {
 public:
  ProgramCopies() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quilmar-program-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    folder_ = pattern;
    ::chmod(folder_.c_str(), 0755);
  }
  ~ProgramCopies() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  ProgramCopies(const ProgramCopies&) = delete;
  ProgramCopies& operator=(const ProgramCopies&) = delete;

  /// The copy of `program`, made the first time it is asked for.
  const std::string& of(const std::string& program) {
    auto [copy, isNew] = copies_.try_emplace(program);
    if (isNew) {
      copy->second = folder_ + "/" + std::to_string(copies_.size()) + "-" +
                     std::filesystem::path(program).filename().string();
      std::filesystem::copy_file(program, copy->second);
      ::chmod(copy->second.c_str(), 0755);
    }
    return copy->second;
  }

 private:
  std::string folder_;
  std::map<std::string, std::string> copies_;
};

const std::string& programCopy(const std::string& program) {
  static ProgramCopies copies;
  return copies.of(program);
}

}  // namespace

// LD_PRELOAD splits its list at blanks and colons, so the library is
// preloaded from its copy beside the programs' copies, in a folder whose
// path has neither where the build's may.
std::vector<std::string> faultLibraryEnvironment(const std::vector<std::string>& faults) {
  std::vector<std::string> changes;
  if (faults.empty()) return changes;
#ifdef QUILMAR_FAULT_SHIM
  const std::string& library = programCopy(QUILMAR_FAULT_SHIM);
  if (library.find_first_of(" :") != std::string::npos)
    throw std::runtime_error("LD_PRELOAD cannot name " + library + ": the temporary folder's "
                             "path holds a blank or a colon");
  changes.push_back("LD_PRELOAD=" + library);
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's runtime wants to be the first library; the fault
  // library only wraps a few calls and gets along with it. Its leak check
  // at the end needs a descriptor of its own.
  std::string sanitizer = "ASAN_OPTIONS=verify_asan_link_order=0";
  if (std::find(faults.begin(), faults.end(), kNoDescriptorLeft) != faults.end())
    sanitizer += ":detect_leaks=0";
  changes.push_back(sanitizer);
#endif
  changes.insert(changes.end(), faults.begin(), faults.end());
  return changes;
#else
  throw std::runtime_error("this test program has no fault library to preload");
#endif
}

namespace {

// Exit statuses of the child when it cannot start the program; the
// programs' own statuses stay below 100.
constexpr int kCannotSwitchUser = 125;
constexpr int kCannotEnterWorkDir = 126;
constexpr int kCannotStart = 127;

}  // namespace

StartedRun::StartedRun(const std::vector<std::string>& arguments, const RunOptions& options) {
  // Decided before the fork: the child only switches and starts.
  std::string program = options.program.empty() ? QUILMAR_BINARY : options.program;
  std::optional<Account> account;
  if (options.asUnprivilegedUser && ::geteuid() == 0) {
    account = unprivilegedAccount();
    if (!account) throw std::runtime_error("no unprivileged account to run as");
    program = programCopy(program);
  }
  int outPipe[2], errPipe[2];
  if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> changes = options.environment;
  for (std::string& change : faultLibraryEnvironment(options.faults)) changes.push_back(change);
  std::vector<std::string> environment = environmentWith(changes);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  child_ = ::fork();
  if (child_ < 0) throw std::runtime_error("fork");
  if (child_ == 0) {
    if (options.consoleIntoClosedPipe) {
      int gone[2];
      if (::pipe(gone) != 0) ::_exit(124);
      ::close(gone[0]);
      ::dup2(gone[1], STDOUT_FILENO);
      ::close(gone[1]);
    } else if (options.standardOutput.empty()) {
      ::dup2(outPipe[1], STDOUT_FILENO);
    } else {
      const int output = ::open(options.standardOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (output < 0) ::_exit(124);
      ::dup2(output, STDOUT_FILENO);
      if (output != STDOUT_FILENO) ::close(output);
    }
    ::dup2(errPipe[1], STDERR_FILENO);
    if (options.standardInputClosed) {
      ::close(STDIN_FILENO);
    } else {
      const int input = ::open(options.standardInput.c_str(), O_RDONLY);
      if (input < 0) ::_exit(124);
      ::dup2(input, STDIN_FILENO);
      if (input != STDIN_FILENO) ::close(input);
    }

    ::close(outPipe[0]), ::close(outPipe[1]), ::close(errPipe[0]), ::close(errPipe[1]);
    if (::chdir(options.workDir.c_str()) != 0) ::_exit(kCannotEnterWorkDir);
    if (options.fileSizeLimit >= 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                   static_cast<rlim_t>(options.fileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.addressSpaceLimit >= 0) {
      rlimit limit{static_cast<rlim_t>(options.addressSpaceLimit),
                   static_cast<rlim_t>(options.addressSpaceLimit)};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    if (options.openFileLimit >= 0) {
      // The limit counts from the three standard descriptors: none that
      // this process was given (by the test runner, say) goes along.
      ::close_range(3, ~0U, 0);
      rlimit limit{static_cast<rlim_t>(options.openFileLimit),
                   static_cast<rlim_t>(options.openFileLimit)};
      ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (options.timeLimitSeconds > 0) ::alarm(options.timeLimitSeconds);  // kept across exec
    // A disposition of "ignore", and a blocked signal, would be kept
    // across exec.
    for (int signal : {SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM}) ::signal(signal, SIG_DFL);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (account && !becomeAccount(*account)) ::_exit(kCannotSwitchUser);
    std::vector<char*> argv;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(kCannotStart);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  outFd_ = outPipe[0];
  errFd_ = errPipe[0];
}

StartedRun::~StartedRun() {
  if (!ended_) finish(SIGKILL);
}

bool StartedRun::waitUntilStopped() {
  int status = 0;
  while (::waitpid(child_, &status, WUNTRACED) < 0 && errno == EINTR) {
  }
  if (WIFSTOPPED(status)) return true;
  // Ended: its status is gone, and finish() tells nothing more.
  ended_ = true;
  ::close(outFd_);
  ::close(errFd_);
  return false;
}

bool StartedRun::isRunning() {
  if (ended_) return false;
  // Asked without taking its status, which finish() takes.
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

RunResult StartedRun::finish(int signal) {
  RunResult result;
  if (ended_) return result;
  if (signal != 0) ::kill(child_, signal);
  ::kill(child_, SIGCONT);
  drainPipes(outFd_, errFd_, result.console, result.standardError);
  int status = 0;
  rusage usage{};
  while (::wait4(child_, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  ended_ = true;
  result.peakResidentKilobytes = usage.ru_maxrss;
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

RunResult runQuilmar(const std::vector<std::string>& arguments, const RunOptions& options) {
  return StartedRun(arguments, options).finish();
}

long long lowestLoadingAddressSpace(const std::vector<std::string>& arguments,
                                    RunOptions options) {
  const long long page = ::sysconf(_SC_PAGESIZE);
  long long tooLow = 0, enough = 256LL << 20;
  while (enough - tooLow > page) {
    options.addressSpaceLimit = (tooLow + enough) / 2 / page * page;
    (runQuilmar(arguments, options).exitStatus == kCannotStart ? tooLow : enough) =
        options.addressSpaceLimit;
  }
  return enough;
}

std::string maskPlaces(std::string console) {
  const std::string marker = " at address ";
  for (size_t at = console.find(marker); at != std::string::npos;
       at = console.find(marker, at + 1)) {
    const size_t place = at + marker.size();
    if (console.size() >= place + 11 && console[place + 4] == ':' &&
        console.compare(place + 9, 2, "\r\n") == 0)
      console.replace(place, 9, "XXXX:XXXX");
  }
  return console;
}

std::string errorReport(const std::string& message) {
  return "\r\n" + message + " in module QUILMAR  at address XXXX:XXXX\r\n";
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool fileExists(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0;
}

std::vector<std::string> directoryEntries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string fixture(const std::string& name) { return std::string(QUILMAR_FIXTURES) + "/" + name; }

std::string goldenTracking(const std::string& name) {
  return readFile(fixture("report/" + name + ".trk"));
}

std::string goldenReport(const std::string& name) {
  return readFile(fixture("report/" + name + ".report"));
}

std::optional<UserIds> unprivilegedUserIds() {
  if (::geteuid() != 0) return UserIds{::geteuid(), ::getegid()};
  const std::optional<Account> account = unprivilegedAccount();
  if (!account) return std::nullopt;
  return UserIds{account->uid, account->gid};
}

std::string unprivilegedRunUnavailable(const std::string& workDir) {
  if (::geteuid() != 0) return "";  // permission bits already apply
  const std::optional<Account> account = unprivilegedAccount();
  if (!account) return "running as root and there is no account \"nobody\" to run as";
  // The usage ending: a run that touches no file, to see that one works.
  const RunResult run = runQuilmar({}, {.workDir = workDir, .asUnprivilegedUser = true});
  const std::string who = "\"" + account->name + "\" (uid " + std::to_string(account->uid) + ")";
  switch (run.exitStatus) {
    case 0:
      return "";
    case kCannotSwitchUser:
      return "running as root, which may not switch to " + who;
    case kCannotStart:
      return who + " cannot start the program's copy " + programCopy(QUILMAR_BINARY);
    default:
      return "a run as " + who + " in " + workDir + " ended with status " +
             std::to_string(run.exitStatus);
  }
}

}  // namespace quilmar::testing
