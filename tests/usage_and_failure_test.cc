// Whole-program runs of the usage ending and of failures before any file is
// read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "program_runner.h"

namespace quilmar::testing {
namespace {

// Runs the whole program in a temporary directory and compares its console text, standard error
// and exit status with fixed expectations. Error reports mostly go through maskPlaces before the
// comparison, so those checks don't depend on the address printed in the report. Where an output
// file could have been left behind, the directory is examined after the run.
constexpr char kUsage[] =
    "Quilmar Report\r\n \r\nUsage is:\r\n \r\nquilmar tracking-file output-file\r\n";

TEST(Usage, FewerThanTwoWordsPrintTheUsageTextAndTouchNoFile) {
  TempDir dir;
  // What counts is words, not arguments: the second entry passes two arguments but holds only
  // blanks, so it has no words, and the last is still one word once its blanks are dropped.
  const std::vector<std::vector<std::string>> commandLines = {
      {}, {"  ", "\t"}, {"doors.log"}, {" doors.log "}};
  for (const auto& arguments : commandLines) {
    const RunResult run = runQuilmar(arguments, {.workDir = dir.path()});
    EXPECT_EQ(run.console, kUsage);
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(run.exitStatus, 0);
  }
  EXPECT_FALSE(fileExists(dir.file("doors.log")));
  // On a case-sensitive file system a file created under the upper-case name would escape a check
  // of the typed name alone.
  EXPECT_FALSE(fileExists(dir.file("DOORS.LOG")));
}

TEST(Failure, AMissingTrackingFileReportsFileNotFound) {
  TempDir dir;
  const RunResult run = runQuilmar({"missing.log", "report.txt"}, {.workDir = dir.path()});
  EXPECT_EQ(maskPlaces(run.console), errorReport("File not found"));
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitStatus, 53);
  EXPECT_FALSE(fileExists(dir.file("report.txt")));
  EXPECT_FALSE(fileExists(dir.file("REPORT.TXT")));
}

// A process with as many files open as its limit allows: every descriptor
// under `ulimit -n 16` taken once the program is loaded.
RunOptions noDescriptorLeftIn(const TempDir& dir) {
  return {.workDir = dir.path(), .openFileLimit = 16, .faults = {kNoDescriptorLeft}};
}

TEST(Failure, NoDescriptorLeftIsTooManyFilesWhetherTheNameIsSearchedOrNot) {
  TempDir dir;
  // The tracking file exists, so a failure below can't be put down to a missing file.
  writeFile(dir.file("doors.log"), "a,b,c,d,1\r\na,b,c,d,2\r\n");
  // As typed the file is opened at once; in another case its folder must
  // be listed first, which takes a descriptor as well.
  for (const char* typed : {"doors.log", "DOORS.LOG"}) {
    SCOPED_TRACE(typed);
    const RunResult run = runQuilmar({typed, "report.txt"}, noDescriptorLeftIn(dir));
    EXPECT_EQ(maskPlaces(run.console), errorReport("Too many files"));
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(run.exitStatus, 67);
    // Comparing the whole listing rules out an output file under any name, and shows that the
    // input is still there.
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"doors.log"});
  }
}

TEST(Failure, ThePlaceIsTheSameForTheSameFailureAndNeverALineNumber) {
  TempDir dir;
  // Two names that fail for the same reason must give identical text. maskPlaces is left out
  // because the address itself is being compared.
  const RunResult first = runQuilmar({"missing.log", "out"}, {.workDir = dir.path()});
  const RunResult second = runQuilmar({"other.log", "out"}, {.workDir = dir.path()});
  EXPECT_EQ(first.console, second.console);
  EXPECT_NE(first.console.find("QUILMAR  at address "), std::string::npos);
  EXPECT_EQ(first.console.find("line"), std::string::npos);
}

struct OpenFailure {
  std::string trackingFile;
  int exitStatus;
  std::string message;
};

TEST(Failure, OpeningTheTrackingFileMapsEachReason) {
  TempDir dir;
  // A regular file, so that present.log/doors.log uses a file where a folder is needed;
  // nosuchdir/doors.log covers the folder that doesn't exist.
  writeFile(dir.file("present.log"), "a,b,c,d,1\r\n");
  // A colon is accepted only after a single letter: c:doors.log gets past the name check and ends
  // with 53 because no such file exists, while ab:c stops at 64.
  const OpenFailure cases[] = {
      {"nosuchdir/doors.log", 76, "Path not found"},
      {"present.log/doors.log", 76, "Path not found"},
      {"doors?.log", 64, "Bad file name"},
      {"doors*.log", 64, "Bad file name"},
      {"a\"b", 64, "Bad file name"},
      {"a+b", 64, "Bad file name"},
      {"a;b", 64, "Bad file name"},
      {"a<b", 64, "Bad file name"},
      {"a=b", 64, "Bad file name"},
      {"a>b", 64, "Bad file name"},
      {"a[b", 64, "Bad file name"},
      {"a]b", 64, "Bad file name"},
      {"a|b", 64, "Bad file name"},
      {"a,b", 64, "Bad file name"},
      {"ab:c", 64, "Bad file name"},
      {"KYBD:", 64, "Bad file name"},
      {"c:doors.log", 53, "File not found"},  // a drive letter is accepted
      {"Z:doors.log", 53, "File not found"},  // in either case
      {"@:doors.log", 64, "Bad file name"},   // and only a letter
      {".", 75, "Path/File access error"},    // a directory cannot be read
  };
  for (const OpenFailure& c : cases) {
    const RunResult run = runQuilmar({c.trackingFile, "report.txt"}, {.workDir = dir.path()});
    EXPECT_EQ(maskPlaces(run.console), errorReport(c.message)) << c.trackingFile;
    EXPECT_EQ(run.exitStatus, c.exitStatus) << c.trackingFile;
  }
  EXPECT_FALSE(fileExists(dir.file("REPORT.TXT")));
  EXPECT_FALSE(fileExists(dir.file("report.txt")));
}

TEST(Failure, AnUnreadableTrackingFileIsAnAccessError) {
  TempDir dir;
  // An empty string means the unprivileged run is possible; otherwise it holds the reason shown
  // for the skip.
  const std::string unavailable = unprivilegedRunUnavailable(dir.path());
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  writeFile(dir.file("secret.log"), "a,b,c,d,1\r\na,b,c,d,1\r\n");
  // Mode 0 doesn't stop root from reading, hence the unprivileged run below. If chmod failed, the
  // file would stay readable and the expectations would prove nothing, so the test stops here.
  ASSERT_EQ(::chmod(dir.file("secret.log").c_str(), 0), 0);
  const RunResult run = runQuilmar({"secret.log", "report.txt"},
                                   {.workDir = dir.path(), .asUnprivilegedUser = true});
  EXPECT_EQ(maskPlaces(run.console), errorReport("Path/File access error"));
  EXPECT_EQ(run.exitStatus, 75);
}

}  // namespace
}  // namespace quilmar::testing
