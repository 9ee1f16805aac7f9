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
#include <string>

#include "program_runner.h"

namespace quilmar::testing {
namespace {

constexpr char kPrompt[] = "Hit any key to return to system";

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

  PausedRun(bool inputOnTerminal, bool outputOnTerminal, const std::string& typedAhead = "") {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    ::grantpt(master_);
    ::unlockpt(master_);
    slaveName_ = ::ptsname(master_);
    slave_ = ::open(slaveName_.c_str(), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave_, 0);
    // Output passes untranslated, so the program's CR LF arrive as written.
    termios settings;
    ::tcgetattr(slave_, &settings);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    ::tcsetattr(slave_, TCSANOW, &settings);
    ::tcgetattr(slave_, &before_);
    int outPipe[2];
    EXPECT_EQ(::pipe(outPipe), 0);
    // Keys typed before the program even starts: the pause must discard them.
    if (!typedAhead.empty()) {
      EXPECT_EQ(::write(master_, typedAhead.data(), typedAhead.size()),
                static_cast<ssize_t>(typedAhead.size()));
    }
    child_ = ::fork();
    if (child_ == 0) {
      ::setsid();
      const int terminal = ::open(slaveName_.c_str(), O_RDWR);
      const int devNull = ::open("/dev/null", O_RDWR);
      ::dup2(inputOnTerminal ? terminal : devNull, STDIN_FILENO);
      ::dup2(outputOnTerminal ? terminal : outPipe[1], STDOUT_FILENO);
      ::dup2(devNull, STDERR_FILENO);
      ::close(outPipe[0]);
      ::chdir(dir_.path().c_str());
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      ::execl(QUILMAR_BINARY, QUILMAR_BINARY, "missing.log", "out.txt", nullptr);
      ::_exit(127);
    }
    ::close(outPipe[1]);
    pipe_ = outPipe[0];
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~PausedRun() {
    if (child_ > 0 && !exited_) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    ::close(pipe_);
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
    const std::string syscall = "/proc/" + std::to_string(child_) + "/syscall";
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

  void signal(int number) { ASSERT_EQ(::kill(child_, number), 0); }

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
  bool settingsUnchanged() const {
    const termios& after = after_;
    return after.c_lflag == before_.c_lflag && after.c_iflag == before_.c_iflag &&
           after.c_oflag == before_.c_oflag && after.c_cflag == before_.c_cflag &&
           std::memcmp(after.c_cc, before_.c_cc, sizeof after.c_cc) == 0;
  }

  const std::string& terminalOutput() const { return terminalOutput_; }
  const std::string& pipeOutput() const { return pipeOutput_; }

 private:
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
  int master_ = -1, slave_ = -1, pipe_ = -1;
  std::string slaveName_;
  termios before_{}, after_{};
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

TEST(ConsolePause, ASignalThatEndsThePausePutsTheTerminalBackFirst) {
  if (const std::string why = PausedRun::unavailable(); !why.empty()) GTEST_SKIP() << why;
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) {
    SCOPED_TRACE(::strsignal(signal));
    PausedRun run(true, true);
    ASSERT_TRUE(run.waitForOutput(kPrompt));
    ASSERT_TRUE(run.waitForKeyWait());
    ASSERT_TRUE(run.waitForReadOfStandardInput());
    run.signal(signal);
    // Ended by the signal itself, as without the pause.
    EXPECT_EQ(run.finish(), -signal);
    EXPECT_TRUE(run.settingsUnchanged());
  }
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
