// The pause after a failure at an interactive console, through a real
// pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "program_runner.h"

namespace quilmar::testing {
namespace {

constexpr char kPrompt[] = "Hit any key to return to system";
constexpr unsigned kHangLimitSeconds = 60;

// quilmar run on a missing tracking file, with its standard input and/or
// output on a pseudo-terminal whose master side the test holds.
class PausedRun {
 public:
  /// Why no pseudo-terminal can be had here (a chroot without /dev/pts, a
  /// container without ptys), or empty when one can.
  static std::string unavailable() {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) return std::string("no pseudo-terminal: ") + std::strerror(errno);
    std::string why;
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname(master) == nullptr)
      why = std::string("no pseudo-terminal slave: ") + std::strerror(errno);
    ::close(master);
    return why;
  }

  /// How the program is started. On its own: it leads a session of its
  /// own, whose controlling terminal is the pseudo-terminal. As a shell's
  /// job: a process of the test's leads that session as a shell would,
  /// runs the program as its foreground job, takes the terminal back (in
  /// its own settings, shellSettings) when the program stops and continues
  /// it as the test says, in the foreground (`fg`) or in the background
  /// (`bg`).
  enum class Start { onItsOwn, asShellJob };

  PausedRun(bool inputOnTerminal, bool outputOnTerminal, const std::string& typedAhead = "",
            Start start = Start::onItsOwn, long long addressSpaceLimit = -1) {
    // None of the test's own descriptors is left open in a program, not
    // even in one of another run made at the same time: each terminal and
    // pipe ends when its own program does.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(master_, 0);
    ::grantpt(master_);
    ::unlockpt(master_);
    slaveName_ = ::ptsname(master_);
    slave_ = ::open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(slave_, 0);
    // Output passes untranslated, so the program's CR LF arrive as written.
    termios settings;
    ::tcgetattr(slave_, &settings);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    ::tcsetattr(slave_, TCSANOW, &settings);
    ::tcgetattr(slave_, &before_);
    // A shell's own settings while it reads a command line, as a line
    // editor sets them: single keys, no echo, the keyboard's signals on.
    shellSettings_ = before_;
    shellSettings_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    shellSettings_.c_cc[VMIN] = 1;
    shellSettings_.c_cc[VTIME] = 0;
    int outPipe[2];
    EXPECT_EQ(::pipe2(outPipe, O_CLOEXEC), 0);
    // Keys typed before the program even starts: the pause must discard them.
    if (!typedAhead.empty()) {
      EXPECT_EQ(::write(master_, typedAhead.data(), typedAhead.size()),
                static_cast<ssize_t>(typedAhead.size()));
    }
    int events[2], orders[2];
    EXPECT_EQ(::pipe2(events, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(orders, O_CLOEXEC), 0);
    child_ = ::fork();
    if (child_ == 0) {
      ::setsid();
      const int terminal = ::open(slaveName_.c_str(), O_RDWR);
      const int devNull = ::open("/dev/null", O_RDWR);
      ::close(outPipe[0]), ::close(events[0]), ::close(orders[1]);
      if (start == Start::asShellJob) {
        runShell(terminal, events[1], orders[0], [&] {
          startProgram(inputOnTerminal ? terminal : devNull,
                       outputOnTerminal ? terminal : outPipe[1], devNull, addressSpaceLimit);
        });
      }
      startProgram(inputOnTerminal ? terminal : devNull, outputOnTerminal ? terminal : outPipe[1],
                   devNull, addressSpaceLimit);
    }
    ::close(outPipe[1]), ::close(events[1]), ::close(orders[0]);
    pipe_ = outPipe[0];
    events_ = events[0];
    orders_ = orders[1];
    program_ = child_;
    if (start == Start::asShellJob) {
      pid_t job = -1;
      EXPECT_EQ(::read(events_, &job, sizeof job), static_cast<ssize_t>(sizeof job));
      if (job > 0) program_ = job;
    }
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~PausedRun() {
    if (child_ > 0 && !exited_) {
      if (program_ != child_) ::kill(program_, SIGKILL);
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    ::close(pipe_);
    ::close(events_);
    ::close(orders_);
  }

  // Whether the program has ended; notes its status when it has.
  bool ended() {
    if (!exited_ && ::waitpid(child_, &status_, WNOHANG) == child_) exited_ = true;
    return exited_;
  }

  // Collects terminal output until `text` has appeared or the program has
  // ended; then whether it appeared.
  bool waitForOutput(const std::string& text) {
    while (terminalOutput_.find(text) == std::string::npos) {
      if (ended()) {
        collectAllOutput();
        return terminalOutput_.find(text) != std::string::npos;
      }
      // The short poll only lets the loop look at the program again.
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, 10) > 0) readTerminal();
    }
    return true;
  }

  // Waits until the program has switched the terminal to reading single
  // keys, so that a key typed now is the key it waits for, not one typed
  // ahead (nor, for the interrupt key, a signal). False if it ended first.
  bool waitForKeyWait() {
    termios now;
    while (::tcgetattr(slave_, &now) == 0 && (now.c_lflag & ICANON) != 0) {
      if (ended()) return false;
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, 10) > 0) readTerminal();
    }
    return true;
  }

  // The pause reached: the prompt shown, the terminal in the pause's mode
  // and the program reading its key. False if it ended first.
  bool waitForThePause() {
    return waitForOutput(kPrompt) && waitForKeyWait() && waitForReadOfStandardInput();
  }

  // Keys typed but not yet read by the program; in the single-key mode
  // every byte counts, not only whole lines.
  int unreadKeys() {
    int count = -1;
    ::ioctl(slave_, FIONREAD, &count);
    return count;
  }

  // Waits until the program is blocked reading its standard input, or has
  // ended; then whether it is. Where the system does not show what a
  // process waits for, only that it has not ended.
  bool waitForReadOfStandardInput() {
    const std::string syscall = "/proc/" + std::to_string(program_) + "/syscall";
    while (!ended()) {
      std::ifstream in(syscall);
      std::string number, fd;
      if (!(in >> number)) return !ended();  // not shown here
      // "running" while it runs, else the call's number and arguments.
      if (in >> fd && number == std::to_string(SYS_read) && fd == "0x0") return true;
      pollfd none{master_, POLLIN, 0};
      if (::poll(&none, 1, 10) > 0) readTerminal();
    }
    return false;
  }

  void signal(int number) { ASSERT_EQ(::kill(program_, number), 0); }

  // A shell's job only: waits until the program has stopped and the shell
  // has the terminal back; false if it ended instead. `found`: the
  // terminal's settings as the shell found them at the stop.
  bool waitForStop(termios& found) {
    return nextEvent() == 'T' &&
           ::read(events_, &found, sizeof found) == static_cast<ssize_t>(sizeof found);
  }

  // Waits until the terminal's settings are `wanted`; false if the program
  // ended first.
  bool waitForSettings(const termios& wanted) {
    while (!sameSettings(settingsNow(), wanted)) {
      if (ended()) return false;
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, 10) > 0) readTerminal();
    }
    return true;
  }

  // A shell's job only: the shell continues the stopped program in the
  // foreground, as `fg` does, or in the background, as `bg` does; then
  // waits until it runs again.
  bool continueInForeground() { return order('f') && nextEvent() == 'C'; }
  bool continueInBackground() { return order('b') && nextEvent() == 'C'; }

  // The terminal's settings now, as the pseudo-terminal's side shows them.
  termios settingsNow() const {
    termios now{};
    ::tcgetattr(slave_, &now);
    return now;
  }
  const termios& settingsBefore() const { return before_; }
  const termios& shellSettings() const { return shellSettings_; }

  void type(const std::string& keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Waits for the program to end and collects all it wrote; returns its
  // exit status (or -signal).
  int finish() {
    if (!exited_) {
      while (::waitpid(child_, &status_, 0) < 0 && errno == EINTR) {
      }
      exited_ = true;
    }
    collectAllOutput();
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -WTERMSIG(status_);
  }

  // The terminal's settings after the program ended, against those before.
  bool settingsUnchanged() const { return sameSettings(after_, before_); }

  static bool sameSettings(const termios& a, const termios& b) {
    return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
           a.c_cflag == b.c_cflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
  }

  const std::string& terminalOutput() const { return terminalOutput_; }
  const std::string& pipeOutput() const { return pipeOutput_; }

 private:
  // In the child: the program on the given descriptors, in the test's
  // folder, with no core file and under the address-space limit, if any.
  // A program that waits for good is ended by SIGALRM (the alarm is kept
  // across exec), so that the test's waits end with it.
  [[noreturn]] void startProgram(int input, int output, int error, long long addressSpaceLimit) {
    // Every signal at its default action and let through, as a shell
    // starts a program: one ignored or blocked here (by nohup, say) would
    // stay so in the program.
    for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::alarm(kHangLimitSeconds);
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(error, STDERR_FILENO);
    ::chdir(dir_.path().c_str());
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (addressSpaceLimit >= 0) {
      const rlimit limit{static_cast<rlim_t>(addressSpaceLimit),
                         static_cast<rlim_t>(addressSpaceLimit)};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    ::execl(QUILMAR_BINARY, QUILMAR_BINARY, "missing.log", "out.txt", nullptr);
    ::_exit(127);
  }

  // In the child, which leads the session of `terminal`: the shell. It
  // tells the test the program's process ID, then each stop ('T', with the
  // terminal's settings as it found them) and continue ('C') of it; on a
  // stop it takes the terminal back in its own settings, then continues
  // the program as the test orders. It ends as the program ended.
  template <typename StartProgram>
  [[noreturn]] void runShell(int terminal, int events, int orders, StartProgram startProgram) {
    // Setting the terminal's foreground from the background is the
    // shell's right; as for any shell, the stop signal it gets for it is
    // ignored.
    ::signal(SIGTTOU, SIG_IGN);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) ::_exit(125);
    const pid_t program = ::fork();
    if (program == 0) {
      ::setpgid(0, 0);
      ::signal(SIGTTOU, SIG_DFL);
      char go;
      ::close(ready[1]);
      if (::read(ready[0], &go, 1) != 1) ::_exit(125);
      startProgram();
    }
    ::setpgid(program, program);
    ::tcsetpgrp(terminal, program);
    ::close(ready[0]);
    ::write(ready[1], "g", 1);
    ::write(events, &program, sizeof program);
    for (;;) {
      int status;
      if (::waitpid(program, &status, WUNTRACED | WCONTINUED) != program) {
        if (errno == EINTR) continue;
        ::_exit(125);
      }
      if (WIFSTOPPED(status)) {
        termios found{};
        ::tcgetattr(terminal, &found);
        ::tcsetpgrp(terminal, ::getpgrp());
        ::tcsetattr(terminal, TCSANOW, &shellSettings_);
        ::write(events, "T", 1);
        ::write(events, &found, sizeof found);
        char order;
        if (::read(orders, &order, 1) != 1) ::_exit(125);
        if (order == 'f') ::tcsetpgrp(terminal, program);
        ::kill(-program, SIGCONT);
      } else if (WIFCONTINUED(status)) {
        ::write(events, "C", 1);
      } else if (WIFEXITED(status)) {
        ::_exit(WEXITSTATUS(status));
      } else {
        // Ended by a signal: so is the shell, for the test to see.
        ::signal(WTERMSIG(status), SIG_DFL);
        ::kill(::getpid(), WTERMSIG(status));
        ::_exit(126);
      }
    }
  }

  // The shell's next word on the program; 0 once the shell has ended.
  char nextEvent() {
    char event = 0;
    while (::read(events_, &event, 1) < 0 && errno == EINTR) {
    }
    return event;
  }

  bool order(char what) { return ::write(orders_, &what, 1) == 1; }

  void readTerminal() {
    char buffer[4096];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got > 0) terminalOutput_.append(buffer, static_cast<size_t>(got));
  }

  // Once the program has ended: everything it wrote. The terminal's last
  // bytes may still be on their way to this side; with the test's own
  // handle on the terminal closed, the end of the data shows when all have
  // arrived (and reads fail with EIO). The pipe ends when its writer did.
  void collectAllOutput() {
    if (slave_ >= 0) {
      ::tcgetattr(slave_, &after_);
      ::close(slave_);
      slave_ = -1;
    }
    for (;;) {
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, -1) < 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got > 0) {
        terminalOutput_.append(buffer, static_cast<size_t>(got));
      } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        break;
      }
    }
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(pipe_, buffer, sizeof buffer)) > 0)
      pipeOutput_.append(buffer, static_cast<size_t>(got));
  }

  TempDir dir_;
  int master_ = -1, slave_ = -1, pipe_ = -1, events_ = -1, orders_ = -1;
  // The program's process: the child itself, or the shell's job.
  pid_t program_ = -1;
  std::string slaveName_;
  termios before_{}, after_{}, shellSettings_{};
  pid_t child_ = -1;
  bool exited_ = false;
  int status_ = 0;
  std::string terminalOutput_, pipeOutput_;
};

TEST(ConsolePause, WaitsForOneKeyAfterTheReportAtAnInteractiveConsole) {
  if (const std::string why = PausedRun::unavailable(); !why.empty()) GTEST_SKIP() << why;
  PausedRun run(true, true, "typed ahead\r");
  ASSERT_TRUE(run.waitForOutput(kPrompt));
  ASSERT_TRUE(run.waitForKeyWait());
  // The keys typed while the program worked were discarded, and it waits
  // for the next.
  ASSERT_TRUE(run.waitForReadOfStandardInput());
  EXPECT_EQ(run.unreadKeys(), 0);
  run.type("k");
  EXPECT_EQ(run.finish(), 53);
  // The terminal shows the report, then the prompt on a line of its own;
  // the key is not echoed.
  const std::string& shown = run.terminalOutput();
  const size_t report = shown.find("File not found in module QUILMAR  at address ");
  ASSERT_NE(report, std::string::npos);
  EXPECT_NE(shown.find(std::string("\r\n\r\n") + kPrompt + "\r\n", report), std::string::npos)
      << shown;
  EXPECT_EQ(shown.find('k', shown.find(kPrompt) + sizeof kPrompt), std::string::npos);
  EXPECT_TRUE(run.settingsUnchanged());
}

TEST(ConsolePause, TheInterruptKeyEndsThePauseLikeAnyKey) {
  if (const std::string why = PausedRun::unavailable(); !why.empty()) GTEST_SKIP() << why;
  PausedRun run(true, true);
  ASSERT_TRUE(run.waitForOutput(kPrompt));
  ASSERT_TRUE(run.waitForKeyWait());
  run.type("\x03");
  EXPECT_EQ(run.finish(), 53);  // ended by the key, not by a signal
  EXPECT_TRUE(run.settingsUnchanged());
}

// Every signal that a handler can catch and whose default ends the
// process: the terminal put back first, then the process ended by the
// signal itself, as without the pause. SIGPIPE and SIGXFSZ, which quilmar
// ignores so that a write fails instead, leave the pause waiting. All the
// runs wait at once.
TEST(ConsolePause, ASignalThatEndsThePausePutsTheTerminalBackFirst) {
  if (const std::string why = PausedRun::unavailable(); !why.empty()) GTEST_SKIP() << why;
  struct Case {
    int signal;
    int status;  // -signal: ended by it
  };
  std::vector<Case> cases;
  for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1,
                     SIGSEGV, SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
                     SIGSTKFLT, SIGIO, SIGPWR, SIGRTMIN, SIGRTMIN + 1, SIGRTMAX})
    cases.push_back({signal, -signal});
  for (int ignored : {SIGPIPE, SIGXFSZ}) cases.push_back({ignored, 53});
  std::vector<std::unique_ptr<PausedRun>> runs;
  for (size_t i = 0; i < cases.size(); ++i) runs.push_back(std::make_unique<PausedRun>(true, true));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(::strsignal(cases[i].signal));
    PausedRun& run = *runs[i];
    ASSERT_TRUE(run.waitForThePause());
    run.signal(cases[i].signal);
    // An ignored signal is dropped when it is sent: the key that follows
    // is the one the pause waits for.
    if (cases[i].status > 0) run.type("k");
    EXPECT_EQ(run.finish(), cases[i].status);
    EXPECT_TRUE(run.settingsUnchanged());
  }
}

// The pause as a shell's job, stopped (as Ctrl-Z or `kill -TSTP` stops it)
// and brought back with `fg`, twice: the shell finds the terminal as it
// was before the pause, and once continued the pause waits in its own
// mode again, however the shell left the terminal. A stop that cannot be
// caught (SIGSTOP) leaves the terminal as it is; continuing puts the
// pause's mode back all the same.
TEST(ConsolePause, AStopPutsTheTerminalBackAndContinuingWaitsInThePausesMode) {
  if (const std::string why = PausedRun::unavailable(); !why.empty()) GTEST_SKIP() << why;
  PausedRun run(true, true, "", PausedRun::Start::asShellJob);
  ASSERT_TRUE(run.waitForThePause());
  const termios pauseMode = run.settingsNow();
  for (int stop : {SIGTSTP, SIGTSTP, SIGSTOP}) {
    SCOPED_TRACE(::strsignal(stop));
    run.signal(stop);
    termios found;
    ASSERT_TRUE(run.waitForStop(found));
    EXPECT_TRUE(PausedRun::sameSettings(found, stop == SIGSTOP ? pauseMode : run.settingsBefore()));
    ASSERT_TRUE(run.continueInForeground());
    ASSERT_TRUE(run.waitForSettings(pauseMode));
    ASSERT_TRUE(run.waitForReadOfStandardInput());
  }
  run.type("k");
  EXPECT_EQ(run.finish(), 53);
  // The key is not echoed: the pause's mode held when it came.
  const std::string& shown = run.terminalOutput();
  EXPECT_EQ(shown.find('k', shown.find(kPrompt) + sizeof kPrompt), std::string::npos) << shown;
  EXPECT_TRUE(run.settingsUnchanged());
}

// Continued in the background (`bg`), the pause leaves the shell's
// terminal alone: its read stops it again (SIGTTIN) and the shell finds
// the terminal in its own settings, as it left it. Brought to the
// foreground, the pause waits for its key.
TEST(ConsolePause, ContinuedInTheBackgroundThePauseLeavesTheShellsTerminalAlone) {
  if (const std::string why = PausedRun::unavailable(); !why.empty()) GTEST_SKIP() << why;
  PausedRun run(true, true, "", PausedRun::Start::asShellJob);
  ASSERT_TRUE(run.waitForThePause());
  const termios pauseMode = run.settingsNow();
  run.signal(SIGTSTP);
  termios found;
  ASSERT_TRUE(run.waitForStop(found));
  ASSERT_TRUE(run.continueInBackground());
  ASSERT_TRUE(run.waitForStop(found));
  EXPECT_TRUE(PausedRun::sameSettings(found, run.shellSettings()));
  ASSERT_TRUE(run.continueInForeground());
  ASSERT_TRUE(run.waitForSettings(pauseMode));
  ASSERT_TRUE(run.waitForReadOfStandardInput());
  run.type("k");
  EXPECT_EQ(run.finish(), 53);
  EXPECT_TRUE(run.settingsUnchanged());
}

// Memory running out pauses as any other failure does: under a limit on
// the address space at which the first allocations fail, the report of
// error 7, then the pause.
TEST(ConsolePause, RunningOutOfMemoryPausesToo) {
  if (const std::string why = PausedRun::unavailable(); !why.empty()) GTEST_SKIP() << why;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's runtime reserves more address space than any limit here";
#endif
  // The middle of the limits under which the run ends with 7.
  TempDir dir;
  const std::vector<std::string> arguments = {"missing.log", "out.txt"};
  RunOptions options{.workDir = dir.path()};
  const long long page = ::sysconf(_SC_PAGESIZE);
  long long first = -1, last = -1;
  for (long long limit = lowestLoadingAddressSpace(arguments, options); last < 0; limit += page) {
    options.addressSpaceLimit = limit;
    const int status = runQuilmar(arguments, options).exitStatus;
    if (status == 7 && first < 0) first = limit;
    if (status == 53) last = limit - page;
  }
  ASSERT_GE(first, 0);
  PausedRun run(true, true, "", PausedRun::Start::onItsOwn, (first + last) / 2 / page * page);
  ASSERT_TRUE(run.waitForOutput(kPrompt));
  EXPECT_NE(run.terminalOutput().find("\r\nOut of memory in module QUILMAR  at address "),
            std::string::npos);
  ASSERT_TRUE(run.waitForKeyWait());
  run.type("k");
  EXPECT_EQ(run.finish(), 7);
  EXPECT_TRUE(run.settingsUnchanged());
}

TEST(ConsolePause, NoPauseUnlessBothStreamsAreTheTerminal) {
  if (const std::string why = PausedRun::unavailable(); !why.empty()) GTEST_SKIP() << why;
  {
    PausedRun outputRedirected(true, false);
    EXPECT_EQ(outputRedirected.finish(), 53);
    EXPECT_EQ(maskPlaces(outputRedirected.pipeOutput()), errorReport("File not found"));
  }
  {
    PausedRun inputRedirected(false, true);
    EXPECT_EQ(inputRedirected.finish(), 53);
    EXPECT_EQ(inputRedirected.terminalOutput().find(kPrompt), std::string::npos);
  }
}

}  // namespace
}  // namespace quilmar::testing
