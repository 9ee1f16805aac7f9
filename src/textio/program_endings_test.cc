#include "textio/program_endings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <new>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "textio/console.h"
#include "textio/file_services.h"
#include "textio/text_storage.h"
#include "testing/test_support.h"

namespace quilmar {
namespace {

// `console` with the nine place characters after each " at address "
// replaced by XXXX:XXXX.
std::string masked(std::string text) {
  const std::string marker = " at address ";
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1))
    text.replace(at + marker.size(), 9, "XXXX:XXXX");
  return text;
}

class FailureEnding : public ::testing::Test {
 protected:
  void SetUp() override {
    resetErrorState();
    resetTextStorage();
    openFiles() = OpenFiles();
    captureConsole(&console_);
  }
  void TearDown() override { captureConsole(nullptr); }
  std::string console_;
};

TEST_F(FailureEnding, ReportsOnceAndExitsWithTheErrorNumber) {
  EXPECT_EQ(runFailureEnding({kFileNotFound, 0x12345}), kFileNotFound);
  EXPECT_EQ(console_, "\r\nFile not found in module QUILMAR  at address 0001:2345\r\n");
  EXPECT_EQ(errorState(), kFileNotFound);
}

TEST_F(FailureEnding, AFailureWhileClosingGivesASecondReportAndKeepsTheFirstStatus) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no device that is always full, like /dev/full";
#endif
  // /dev/full refuses the pending output when the ending closes it.
  OutputFile device;
  createOutputFile(device, "/dev/full");
  writeOutput(device, "pending");
  EXPECT_EQ(runFailureEnding({kDivisionByZero, 0}), kDivisionByZero);
  EXPECT_EQ(masked(console_),
            "\r\nDivision by zero in module QUILMAR  at address XXXX:XXXX\r\n"
            "\r\nDevice I/O error in module QUILMAR  at address XXXX:XXXX\r\n");
  EXPECT_FALSE(device.isOpen());
  EXPECT_EQ(openFiles().output, nullptr);
  EXPECT_EQ(textStorageInUse(), 0u);
}

TEST_F(FailureEnding, NormalEndingClosesFilesWithoutAReport) {
  OutputFile sink;
#ifdef _WIN32
  createOutputFile(sink, "NUL");
#else
  createOutputFile(sink, "/dev/null");
#endif
  writeOutput(sink, "bytes");
  EXPECT_EQ(endProgram(), 0);
  EXPECT_EQ(console_, "");
  EXPECT_FALSE(sink.isOpen());
  EXPECT_EQ(errorState(), 0);
}

#ifndef _WIN32
// Memory running out on the main thread, made real by an allocation far
// beyond any address space: the process ends at once with 7 through the
// failure ending, which closes each file as after any failure.
TEST(OutOfMemoryEnding, EndsAtOnceWithSevenAndLeavesTheFilesAsAFailureDoes) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's allocator ends the process itself on an allocation it refuses";
#endif
  const std::string oom = "\r\nOut of memory in module QUILMAR  at address XXXX:XXXX\r\n";
  struct Case {
    const char* what;
    const char* report;  // empty for the tracking file itself
    std::string console;
    std::string reportAfter;  // for a report in the folder
    std::vector<std::string> folderAfter;
  };
  const Case cases[] = {
      // The pending output reaches the report, as after any failure.
      {"a new report", "report.txt", oom, "pending", {"doors.trk", "report.txt"}},
      // The replacement is abandoned: the file as it was, nothing beside.
      {"the tracking file as its own report", "", oom, "tracked\r\n", {"doors.trk"}},
      // Its closing fails: a further report, the first status.
      {"a device that refuses the output", "/dev/full",
       oom + "\r\nDevice I/O error in module QUILMAR  at address XXXX:XXXX\r\n", "",
       {"doors.trk"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::TempDir dir;
    const std::string tracking = dir.write("doors.trk", "tracked\r\n");
    const std::string report = *c.report == '\0' ? tracking
                               : *c.report == '/' ? std::string(c.report)
                                                  : dir.file(c.report);
    int console[2];
    ASSERT_EQ(::pipe(console), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::dup2(console[1], STDOUT_FILENO);
      resetErrorState();
      resetTextStorage();
      openFiles() = OpenFiles();
      captureConsole(nullptr);
      try {
        InputFile input;
        openInputFile(input, tracking);
        OutputFile output;
        createOutputFile(output, report, input.identity);
        writeOutput(output, "pending");
      } catch (...) {
        ::_exit(101);
      }
      std::set_new_handler([] { endOutOfMemory(outOfMemoryFailure()); });
      // A quarter of the address space at a time: the first already fails
      // on a 64-bit system, the fourth at the latest on a 32-bit one.
      void* volatile taken[4];
      for (void* volatile& quarter : taken)
        quarter = ::operator new(std::numeric_limits<size_t>::max() / 4);
      ::_exit(taken[0] != nullptr ? 100 : 102);
    }
    ::close(console[1]);
    std::string shown;
    char buffer[256];
    for (ssize_t got; (got = ::read(console[0], buffer, sizeof buffer)) > 0;)
      shown.append(buffer, static_cast<size_t>(got));
    ::close(console[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), kOutOfMemory);
    EXPECT_EQ(masked(shown), c.console);
    if (*c.report != '/') {
      EXPECT_EQ(test_support::readFile(report), c.reportAfter);
    }
    // Hidden files too: a replacement's new file is one.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.folderAfter);
  }
}
#endif

}  // namespace
}  // namespace quilmar
