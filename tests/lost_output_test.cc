// Whole-program runs whose output goes nowhere: a write that takes nothing,
// and a pipe or FIFO whose reader has gone. The program ends with the
// status its manual gives, never hangs and is never ended by a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.h"

namespace quilmar::testing {
namespace {

constexpr char kUsage[] =
    "Quilmar Report\r\n \r\nUsage is:\r\n \r\nquilmar tracking-file output-file\r\n";

// A run that waits for good is ended by SIGALRM and fails its test; a
// working one takes a small fraction of this.
constexpr unsigned kHangLimitSeconds = 60;

// The writes that take nothing come from the fault library preloaded into
// the program (tests/faults/fault_shim.cc): regular files, pipes and
// devices never return 0 from write() by themselves.
RunOptions writingNothingTo(const std::string& workDir, const std::string& variable) {
  RunOptions options{.workDir = workDir, .timeLimitSeconds = kHangLimitSeconds};
  options.faults = {variable};
  return options;
}

TEST(WriteTakingNothing, TheReportIsAFullDisk) {
  TempDir dir;
  writeFile(dir.file("doors.log"), goldenTracking("worked_example"));
  const RunResult run = runQuilmar(
      {"doors.log", "report.txt"},
      writingNothingTo(dir.path(), "QUILMAR_TEST_WRITE_NOTHING_TO_FILE=report.txt"));
  EXPECT_EQ(maskPlaces(run.console), errorReport("Disk full"));
  EXPECT_EQ(run.exitStatus, 61);
  EXPECT_EQ(readFile(dir.file("report.txt")), "");
}

TEST(WriteTakingNothing, TheConsoleIsGivenUpOn) {
  TempDir dir;
  writeFile(dir.file("doors.log"), goldenTracking("worked_example"));
  const std::string nothingToConsole = "QUILMAR_TEST_WRITE_NOTHING_TO_FD=1";
  struct Case {
    std::vector<std::string> arguments;
    int exitStatus;
  };
  const Case cases[] = {
      {{}, 0},                                // the usage text
      {{"missing.log", "report.txt"}, 53},    // an error report
      {{"doors.log", "report.txt"}, 0},       // a report, nothing on the console
  };
  for (const Case& c : cases) {
    const RunResult run = runQuilmar(c.arguments, writingNothingTo(dir.path(), nothingToConsole));
    EXPECT_EQ(run.console, "") << c.arguments.size();
    EXPECT_EQ(run.standardError, "") << c.arguments.size();
    EXPECT_EQ(run.exitStatus, c.exitStatus) << c.arguments.size();
  }
  EXPECT_EQ(readFile(dir.file("report.txt")), goldenReport("worked_example"));
}

TEST(ReaderGone, TheUsageTextIntoAClosedPipeEndsNormally) {
  TempDir dir;
  RunOptions options{.workDir = dir.path(), .timeLimitSeconds = kHangLimitSeconds};
  options.consoleIntoClosedPipe = true;
  const RunResult run = runQuilmar({}, options);
  EXPECT_EQ(run.exitStatus, 0);  // not 128 + SIGPIPE
  EXPECT_EQ(run.standardError, "");
  // The same run with a reader shows what was lost.
  EXPECT_EQ(runQuilmar({}, {.workDir = dir.path()}).console, kUsage);
}

TEST(ReaderGone, AReportIntoAFifoWhoseReaderLeavesIsAnAccessError) {
  TempDir dir;
  // A report many times the FIFO's buffer, so that most of it is still to
  // be written when the reader leaves.
  std::string tracking;
  for (int door = 0; door < 300; ++door)
    tracking += "12-10-01,x,Door number " + std::to_string(door) + ",y,1\r\n";
  tracking += "12-10-02,x,Door number 0,y,1\r\n";
  writeFile(dir.file("doors.log"), tracking);
  const std::string fifo = dir.file("report.txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const int buffer = ::fcntl(reader, F_SETPIPE_SZ, 4096);
  ASSERT_GT(buffer, 0);

  // The reader takes the report's first byte, then leaves.
  std::string taken;
  std::thread leaving([&] {
    pollfd ready{reader, POLLIN, 0};
    while (::poll(&ready, 1, -1) < 0) {
    }
    char byte;
    if (::read(reader, &byte, 1) == 1) taken.push_back(byte);
    ::close(reader);
  });
  const RunResult run = runQuilmar({"doors.log", "report.txt"},
                                   {.workDir = dir.path(), .timeLimitSeconds = kHangLimitSeconds});
  leaving.join();
  ASSERT_LT(static_cast<size_t>(buffer) + 1, 300 * 40u);
  EXPECT_EQ(taken, "@");
  EXPECT_EQ(run.exitStatus, 75);  // not 128 + SIGPIPE
  // The block that could not be written is still pending when the files
  // are closed, and fails again there: a second report.
  EXPECT_EQ(maskPlaces(run.console),
            errorReport("Path/File access error") + errorReport("Path/File access error"));
  EXPECT_EQ(run.standardError, "");
}

}  // namespace
}  // namespace quilmar::testing
