// Whole-program runs on a file large enough to be read in pieces, under the
// faults that hit the pieces' threads: threads the system will not make,
// reads at offsets or in turn that fail part-way, and too little memory.
// quilmar and quilmar-check end as one core would, never by a signal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_runner.h"
#include "program_runner.h"

namespace quilmar::testing {
namespace {

constexpr unsigned kHangLimitSeconds = 120;

// About 1.2 MB of usual records with a few minutes not whole: several
// pieces on every processor count.
std::string largeTrackingFile() {
  std::string bytes = "01-01-26,00:00,DOOR 0,Sam Ruiz,5\r\n";
  for (int r = 0; bytes.size() < 1200 * 1024; ++r)
    bytes += "01-02-26,00:" + std::to_string(10 + r % 50) + ",DOOR " + std::to_string(r % 9) +
             ",Sam Ruiz," + std::to_string(r % 60) + (r % 997 == 0 ? ".5" : "") + "\r\n";
  return bytes;
}

RunOptions withFaults(const std::string& workDir, const std::vector<std::string>& variables) {
  RunOptions options{.workDir = workDir, .timeLimitSeconds = kHangLimitSeconds};
  options.faults = variables;
  return options;
}

struct Program {
  const char* name;
  bool isCheck;
};
const Program kPrograms[] = {{"quilmar", false}, {"quilmar-check", true}};

RunResult runProgram(const Program& program, const RunOptions& options) {
  return program.isCheck ? runQuilmarCheck({"doors.log", "report.txt"}, options)
                         : runQuilmar({"doors.log", "report.txt"}, options);
}

// What a run left: status, console and, for quilmar, the report.
std::string outcome(const Program& program, const RunResult& run, const TempDir& dir) {
  std::string shown = "status " + std::to_string(run.exitStatus) + "\n" + maskPlaces(run.console);
  if (!program.isCheck)
    shown += fileExists(dir.file("report.txt")) ? readFile(dir.file("report.txt")) : "no report";
  return shown;
}

class PieceFaults : public ::testing::Test {
 protected:
  void SetUp() override { writeFile(dir_.file("doors.log"), largeTrackingFile()); }

  // The run without a fault.
  std::string unfaulted(const Program& program) {
    ::unlink(dir_.file("report.txt").c_str());
    return outcome(program, runProgram(program, withFaults(dir_.path(), {})), dir_);
  }

  std::string faulted(const Program& program, const std::vector<std::string>& faults,
                      RunResult* result = nullptr) {
    ::unlink(dir_.file("report.txt").c_str());
    const RunResult run = runProgram(program, withFaults(dir_.path(), faults));
    if (result != nullptr) *result = run;
    return outcome(program, run, dir_);
  }

  TempDir dir_;
};

// The threads that started are stopped and joined, and the run goes on in
// one pass: the same status, console and report, no abort.
TEST_F(PieceFaults, ThreadsThatCannotBeMadeLeaveTheRunToOnePass) {
  for (const Program& program : kPrograms) {
    const std::string expected = unfaulted(program);
    ASSERT_EQ(expected.rfind("status 0\n", 0), 0u) << expected;
    for (const char* startedBeforeFailing : {"0", "1", "2", "5"}) {
      SCOPED_TRACE(std::string(program.name) + ", threads failing after " + startedBeforeFailing);
      RunResult run;
      EXPECT_EQ(faulted(program,
                        {std::string("QUILMAR_TEST_THREADS_FAIL_AFTER=") + startedBeforeFailing},
                        &run),
                expected);
      EXPECT_EQ(run.standardError, "");
    }
  }
}

// Reads at offsets are the pieces' own: when they fail, from the first or
// part-way, the pieces are read again in turn and nothing else changes.
TEST_F(PieceFaults, ReadsAtOffsetsThatFailLeaveTheRunAsItWas) {
  for (const Program& program : kPrograms) {
    const std::string expected = unfaulted(program);
    for (const char* after : {"0", "1", "3", "20"}) {
      SCOPED_TRACE(std::string(program.name) + ", preads failing after " + after);
      EXPECT_EQ(faulted(program, {"QUILMAR_TEST_READ_FAILS_ON_FILE=doors.log",
                                  std::string("QUILMAR_TEST_READ_FAILS_AFTER=") + after,
                                  "QUILMAR_TEST_READ_FAILS_ONLY=pread"}),
                expected);
    }
  }
}

// Guards that a piece whose reading or window could not read is checked
// again in turn: the pieces' threads' reads at offsets, their windows'
// included, fail from the first or part-way while the main thread reads
// on, and the check says what it says without the fault.
TEST_F(PieceFaults, WindowsThatFailOnThePiecesThreadsLeaveTheCheckAsItWas) {
  const Program check = {"quilmar-check", true};
  const std::string expected = unfaulted(check);
  for (const char* after : {"0", "1", "4", "9"}) {
    SCOPED_TRACE(std::string("reads at offsets on the pieces' threads failing after ") + after);
    EXPECT_EQ(faulted(check, {"QUILMAR_TEST_READ_FAILS_ON_FILE=doors.log",
                              std::string("QUILMAR_TEST_READ_FAILS_AFTER=") + after,
                              "QUILMAR_TEST_READ_FAILS_ONLY=pread",
                              "QUILMAR_TEST_READ_FAILS_OFF_MAIN=1"}),
              expected);
  }
}

// Reads of every kind failing part-way, on whichever thread: the run ends
// as it would have without the fault or with the read failure, as the
// main reader meets it, and never by a signal.
TEST_F(PieceFaults, ReadsThatFailPartWayEndWithTheFailureOrNotAtAll) {
  for (const Program& program : kPrograms) {
    const std::string expected = unfaulted(program);
    const std::string failed =
        program.isCheck ? "status 3\n" : "status 75\n" + errorReport("Path/File access error");
    for (const char* only : {"read", ""}) {
      for (const char* after : {"0", "2", "7", "40"}) {
        SCOPED_TRACE(std::string(program.name) + ", " + only + " failing after " + after);
        std::vector<std::string> faults = {"QUILMAR_TEST_READ_FAILS_ON_FILE=doors.log",
                                           std::string("QUILMAR_TEST_READ_FAILS_AFTER=") + after};
        if (*only != '\0') faults.push_back(std::string("QUILMAR_TEST_READ_FAILS_ONLY=") + only);
        const std::string shown = faulted(program, faults);
        if (shown != expected) {
          EXPECT_EQ(shown.substr(0, failed.size()), failed);
        }
      }
    }
  }
}

// Limits on the address space from where the program barely loads to where
// it runs: every run that starts ends with the report (or the check's
// verdict) or with error 7, "Out of memory", through the failure ending,
// never with an abort.
TEST_F(PieceFaults, TooLittleMemoryIsErrorSeven) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's runtime reserves more address space than any limit here";
#endif
  for (const Program& program : kPrograms) {
    const std::string expected = unfaulted(program);
    int outOfMemory = 0;
    for (long long megabytes = 2; megabytes <= 48; ++megabytes) {
      SCOPED_TRACE(std::string(program.name) + ", " + std::to_string(megabytes) + " MB");
      ::unlink(dir_.file("report.txt").c_str());
      RunOptions options{.workDir = dir_.path(), .timeLimitSeconds = kHangLimitSeconds};
      options.addressSpaceLimit = megabytes << 20;
      const RunResult run = runProgram(program, options);
      if (run.exitStatus == 127) continue;  // the loader could not map the program
      const std::string shown = outcome(program, run, dir_);
      if (shown == expected) continue;
      if (program.isCheck) {
        EXPECT_EQ(run.exitStatus, 3) << shown;
        EXPECT_EQ(run.standardError, "quilmar-check: Out of memory\n");
      } else {
        EXPECT_EQ(run.exitStatus, 7) << shown;
        EXPECT_EQ(maskPlaces(run.console), errorReport("Out of memory"));
        EXPECT_EQ(run.standardError, "");
      }
      ++outOfMemory;
    }
    EXPECT_GT(outOfMemory, 0) << program.name;
  }
}

}  // namespace
}  // namespace quilmar::testing
