// The first allocations of a run failing one after the other: under limits
// on the address space (RLIMIT_AS, as `ulimit -v` sets them) from the
// lowest at which a program is loaded at all, a page apart, each program
// either does its work or ends with its documented status and words for
// memory it could not get, never by a signal. Under the tightest of them
// the exception for a failed allocation cannot be had either.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace quilmar::testing {
namespace {

// Above the lowest loading limit, far enough for every program here to
// get all it needs.
constexpr long long kSweptBytes = 2 << 20;
constexpr unsigned kHangLimitSeconds = 60;

struct Program {
  const char* name;
  std::string binary;
  std::vector<std::string> arguments;
  // What running out of memory gives.
  int outOfMemoryStatus;
  std::string outOfMemoryConsole;
  std::string outOfMemoryError;
};

std::vector<Program> programs() {
  return {
      {"quilmar", QUILMAR_BINARY, {"doors.trk", "report.txt"}, 7, errorReport("Out of memory"), ""},
      {"quilmar-check", QUILMAR_CHECK_BINARY, {"doors.trk"}, 3, "",
       "quilmar-check: Out of memory\n"},
      {"quilmar-view", QUILMAR_VIEW_BINARY, {"view.txt"}, 1, "", "quilmar-view: Out of memory\n"},
  };
}

void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

class MemoryLimit : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's runtime reserves more address space than any limit here";
#endif
    writeFile(dir_.file("doors.trk"), readFile(std::string(QUILMAR_EXAMPLES) + "/doors.trk"));
    ASSERT_EQ(runQuilmar({"doors.trk", "view.txt"}, {.workDir = dir_.path()}).exitStatus, 0);
  }

  RunOptions optionsFor(const Program& program) const {
    RunOptions options{.workDir = dir_.path(), .timeLimitSeconds = kHangLimitSeconds};
    options.program = program.binary;
    return options;
  }

  // A run of the program under `limit` bytes of address space (none when
  // negative); the report file it left, if any, in `report`.
  RunResult run(const Program& program, long long limit, std::string* report = nullptr) {
    ::unlink(dir_.file("report.txt").c_str());
    RunOptions options = optionsFor(program);
    options.addressSpaceLimit = limit;
    RunResult result = runQuilmar(program.arguments, options);
    if (report != nullptr)
      *report = fileExists(dir_.file("report.txt")) ? readFile(dir_.file("report.txt")) : "";
    return result;
  }

  TempDir dir_;
};

TEST_P(MemoryLimit, EveryRunDoesItsWorkOrEndsWithTheStatusForOutOfMemory) {
  const Program& program = GetParam();
  std::string expectedReport;
  const RunResult unlimited = run(program, -1, &expectedReport);
  ASSERT_EQ(unlimited.exitStatus, 0) << unlimited.standardError;

  const long long lowest = lowestLoadingAddressSpace(program.arguments, optionsFor(program));
  int outOfMemory = 0, worked = 0;
  bool lastWorked = false;
  const long long page = ::sysconf(_SC_PAGESIZE);
  for (long long limit = lowest; limit <= lowest + kSweptBytes; limit += page) {
    SCOPED_TRACE(std::to_string(limit / 1024) + " KiB of address space");
    std::string report;
    const RunResult result = run(program, limit, &report);
    lastWorked = result.exitStatus == 0;
    if (result.exitStatus == 127) {
      // The loader gave up, as it may just above where it first succeeds
      // (its thread storage is mapped late): nothing of the program ran.
      EXPECT_EQ(result.console, "");
      EXPECT_NE(result.standardError, "");
    } else if (result.exitStatus == 0) {
      EXPECT_EQ(result.console, unlimited.console);
      EXPECT_EQ(result.standardError, "");
      EXPECT_EQ(report, expectedReport);
      ++worked;
    } else {
      ASSERT_EQ(result.exitStatus, program.outOfMemoryStatus) << result.standardError;
      EXPECT_EQ(maskPlaces(result.console), program.outOfMemoryConsole);
      EXPECT_EQ(result.standardError, program.outOfMemoryError);
      // A report cut short keeps what reached it.
      EXPECT_EQ(expectedReport.compare(0, report.size(), report), 0);
      ++outOfMemory;
    }
  }
  // The sweep reached from the first allocations failing to a run that
  // gets all it asks for.
  EXPECT_GT(outOfMemory, 0);
  EXPECT_GT(worked, 0);
  EXPECT_TRUE(lastWorked);
}

INSTANTIATE_TEST_SUITE_P(Programs, MemoryLimit, ::testing::ValuesIn(programs()),
                         [](const ::testing::TestParamInfo<Program>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace quilmar::testing
