// The pause after a failure at an interactive console, through a real
// pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "program_runner.h"

namespace quilmar::testing {
namespace {

constexpr char kPrompt[] = "Hit any key to return to system";

// quilmar run on a missing tracking file, with its standard input and/or
// output on a pseudo-terminal whose master side the test holds.
class PausedRun {
 public:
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
    ::close(slave_);
    ::close(pipe_);
  }

  // Collects terminal output until `text` has appeared or `seconds` passed.
  bool waitForOutput(const std::string& text, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (terminalOutput_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, 20) > 0) {
        char buffer[4096];
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got > 0) terminalOutput_.append(buffer, static_cast<size_t>(got));
      }
    }
    return true;
  }

  // Waits until the program has switched the terminal to reading single
  // keys, so that a key typed now is the key it waits for, not one typed
  // ahead (nor, for the interrupt key, a signal).
  bool waitForKeyWait(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    termios now;
    while (::tcgetattr(slave_, &now) == 0 && (now.c_lflag & ICANON) != 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  void type(const std::string& keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Whether the program is still running after `seconds`.
  bool stillRunningAfter(double seconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
    int status;
    const pid_t done = ::waitpid(child_, &status, WNOHANG);
    if (done == child_) {
      exited_ = true;
      status_ = status;
    }
    return done == 0;
  }

  // Waits for the program to end; returns its exit status (or -signal).
  int finish() {
    if (!exited_) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!exited_ && std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(child_, &status_, WNOHANG) == child_) exited_ = true;
        waitForOutput("\x01never", 0.02);
      }
      if (!exited_) return -1000;
    }
    waitForOutput("\x01never", 0.1);
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(pipe_, buffer, sizeof buffer)) > 0)
      pipeOutput_.append(buffer, static_cast<size_t>(got));
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -WTERMSIG(status_);
  }

  bool settingsUnchanged() {
    termios after;
    ::tcgetattr(slave_, &after);
    return after.c_lflag == before_.c_lflag && after.c_iflag == before_.c_iflag &&
           after.c_oflag == before_.c_oflag && after.c_cflag == before_.c_cflag &&
           std::memcmp(after.c_cc, before_.c_cc, sizeof after.c_cc) == 0;
  }

  const std::string& terminalOutput() const { return terminalOutput_; }
  const std::string& pipeOutput() const { return pipeOutput_; }

 private:
  TempDir dir_;
  int master_ = -1, slave_ = -1, pipe_ = -1;
  std::string slaveName_;
  termios before_{};
  pid_t child_ = -1;
  bool exited_ = false;
  int status_ = 0;
  std::string terminalOutput_, pipeOutput_;
};

TEST(ConsolePause, WaitsForOneKeyAfterTheReportAtAnInteractiveConsole) {
  PausedRun run(true, true, "typed ahead\r");
  ASSERT_TRUE(run.waitForOutput(kPrompt, 10));
  ASSERT_TRUE(run.waitForKeyWait(10));
  // The keys typed while the program worked were discarded: it still waits.
  EXPECT_TRUE(run.stillRunningAfter(0.8));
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
  PausedRun run(true, true);
  ASSERT_TRUE(run.waitForOutput(kPrompt, 10));
  ASSERT_TRUE(run.waitForKeyWait(10));
  run.type("\x03");
  EXPECT_EQ(run.finish(), 53);  // ended by the key, not by a signal
  EXPECT_TRUE(run.settingsUnchanged());
}

TEST(ConsolePause, NoPauseUnlessBothStreamsAreTheTerminal) {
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
