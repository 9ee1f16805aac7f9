// Whole-program runs in a system that gives the program less than usual:
// standard input closed, a console or a report file that takes a few bytes
// a write, few descriptors to hold. The program must do there what it does
// where the system gives all it is asked for.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_runner.h"

namespace quilmar::testing {
namespace {

// A run that writes for good, never getting on, is ended by SIGALRM and
// fails its test; a working one takes a small fraction of this.
constexpr unsigned kHangLimitSeconds = 60;

// A successful run prints nothing at all and exits with 0.
void expectQuietSuccess(const RunResult& run, const std::string& what) {
  EXPECT_EQ(run.console, "") << what;
  EXPECT_EQ(run.standardError, "") << what;
  EXPECT_EQ(run.exitStatus, 0) << what;
}

// Guards that "no file open" is a value no open file can have: with
// standard input closed the tracking file gets descriptor 0, and must be
// read, closed and its buffer given back like a file on any other
// descriptor. The second tracking file's door names leave room in the text
// storage for the report's buffer only once the tracking file's is given
// back.
TEST(StandardInputClosed, ATrackingFileOnDescriptorZeroIsReadAndClosedLikeAnyOther) {
  std::string storageNearlyFull;
  for (int door = 0; door < 42; ++door) {
    std::string name = std::to_string(door);
    name.insert(name.begin(), 'D');
    name.resize(door < 41 ? 1000 : 1450, 'x');
    storageNearlyFull += "12-10-01,x," + name + ",y,1\r\n";
  }
  const std::string cases[] = {goldenTracking("worked_example"), storageNearlyFull};
  for (const std::string& tracking : cases) {
    TempDir dir;
    writeFile(dir.file("doors.log"), tracking);
    const RunResult withInput = runQuilmar({"doors.log", "report.txt"}, {.workDir = dir.path()});
    const std::string report = readFile(dir.file("report.txt"));
    ASSERT_EQ(withInput.exitStatus, 0) << tracking.size();
    const RunResult run = runQuilmar({"doors.log", "report.txt"},
                                     {.workDir = dir.path(), .standardInputClosed = true});
    expectQuietSuccess(run, std::to_string(tracking.size()) + " bytes");
    EXPECT_EQ(readFile(dir.file("report.txt")), report) << tracking.size();
  }
}

// Guards that a console write taking part of the text is no failure: a
// console that takes one byte a write (as a device, or a write cut short
// by a signal, may) shows every byte a console taking all at once shows.
TEST(ConsoleTakingOneByteAWrite, ShowsAllThatAConsoleTakingEverythingShows) {
  TempDir dir;
  writeFile(dir.file("doors.log"), goldenTracking("worked_example"));
  const std::vector<std::string> oneByteAWrite = {"QUILMAR_TEST_WRITE_AT_MOST=1",
                                                  "QUILMAR_TEST_SHORT_WRITE_TO_FD=1"};
  const std::vector<std::string> cases[] = {
      {},                               // the usage text
      {"missing.log", "report.txt"},    // an error report
      {"doors.log", "report.txt"},      // a report, nothing on the console
  };
  for (const std::vector<std::string>& arguments : cases) {
    const RunResult whole = runQuilmar(arguments, {.workDir = dir.path()});
    const RunResult byBytes =
        runQuilmar(arguments, {.workDir = dir.path(), .timeLimitSeconds = kHangLimitSeconds,
                               .faults = oneByteAWrite});
    EXPECT_EQ(byBytes.console, whole.console) << arguments.size();
    EXPECT_EQ(byBytes.exitStatus, whole.exitStatus) << arguments.size();
    EXPECT_EQ(byBytes.standardError, "") << arguments.size();
  }
  EXPECT_EQ(readFile(dir.file("report.txt")), goldenReport("worked_example"));
}

// Guards that the rest of a short write is the rest: a report file that
// takes a few bytes a write gets every byte of the report once, in order.
// 100 and 7 leave a last write in each 512-byte block that is shorter than
// the others; a fault in what is left to write shows there.
TEST(ReportFileTakingFewBytesAWrite, GetsTheWholeReportInOrder) {
  for (const std::string name : {"worked_example", "many_doors"}) {
    for (const char* atMost : {"100", "7"}) {
      TempDir dir;
      writeFile(dir.file("doors.log"), goldenTracking(name));
      const RunResult run = runQuilmar(
          {"doors.log", "report.txt"},
          {.workDir = dir.path(),
           .timeLimitSeconds = kHangLimitSeconds,
           .faults = {std::string("QUILMAR_TEST_WRITE_AT_MOST=") + atMost,
                      "QUILMAR_TEST_SHORT_WRITE_TO_FILE=report.txt"}});
      expectQuietSuccess(run, name + " by " + atMost);
      // Told as sizes and the offset where they part, which two reports
      // printed side by side hide.
      const std::string report = readFile(dir.file("report.txt"));
      const std::string expected = goldenReport(name);
      const auto parting = std::mismatch(report.begin(), report.end(), expected.begin(),
                                         expected.end());
      EXPECT_EQ(report.size(), expected.size()) << name << " by " << atMost;
      EXPECT_TRUE(report == expected) << name << " by " << atMost << ": they part at offset "
                                      << parting.first - report.begin();
    }
  }
}

// Guards that finding a name regardless of case gives back every folder
// it lists or leaves: under a limit of five descriptors (the three
// standard ones, the folder a name is looked up in, and the one folder
// listed or entered from it, or the file opened there) names typed in
// another case in every part of their paths, six folders listed in all,
// are still found and the report still made.
TEST(FewDescriptors, FindingNamesRegardlessOfCaseHoldsNoFolderOpen) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("Trk").c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(dir.file("Trk/Logs").c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(dir.file("Trk/Logs/Doors").c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(dir.file("Out").c_str(), 0777), 0);
  writeFile(dir.file("Trk/Logs/Doors/Week.Log"), goldenTracking("worked_example"));
  struct Case {
    std::string tracking;
    std::string report;
    std::string reportMade;
  };
  const Case cases[] = {
      {"Trk/Logs/Doors/Week.Log", "Out/report.txt", "Out/report.txt"},  // as they stand
      {"TRK/LOGS/DOORS/WEEK.LOG", "OUT/REPORT.TXT", "Out/report.txt"},  // every folder listed
      {"trk/logs/doors/week.log", "out/New.Txt", "Out/New.Txt"},        // a new report
  };
  for (const Case& c : cases) {
    const RunResult run =
        runQuilmar({c.tracking, c.report}, {.workDir = dir.path(), .openFileLimit = 5});
    expectQuietSuccess(run, c.tracking);
    EXPECT_EQ(readFile(dir.file(c.reportMade)), goldenReport("worked_example")) << c.tracking;
  }
  EXPECT_EQ(directoryEntries(dir.file("Out")), (std::vector<std::string>{"New.Txt", "report.txt"}));
}

}  // namespace
}  // namespace quilmar::testing
