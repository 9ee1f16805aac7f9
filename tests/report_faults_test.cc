// Whole-program runs in which the report cannot be written as a whole: a
// medium that fills up at every offset, a share that cannot be formed, a
// report name that cannot be created, and a door table or text storage that
// overflows before the report is begun.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.h"

namespace quilmar::testing {
namespace {

TEST(FullDisk, AtEveryOffsetTheReportKeepsWhatTheMediumTook) {
  // The worked example fills one 512-byte block and ends in the second;
  // many_doors needs three, so the medium also fills up while a later
  // block is written and while the last one is written at closing.
  for (const std::string name : {"worked_example", "many_doors"}) {
    TempDir dir;
    const std::string tracking = goldenTracking(name);
    const std::string report = goldenReport(name);
    writeFile(dir.file("doors.log"), tracking);
    for (size_t limit = 0; limit < report.size(); ++limit) {
      const RunResult run = runQuilmar({"doors.log", "report.txt"},
                                       {.workDir = dir.path(),
                                        .fileSizeLimit = static_cast<long long>(limit)});
      EXPECT_EQ(maskPlaces(run.console), errorReport("Disk full")) << name << " at " << limit;
      EXPECT_EQ(run.exitStatus, 61) << name << " at " << limit;
      EXPECT_EQ(readFile(dir.file("report.txt")), report.substr(0, limit))
          << name << " at " << limit;
      if (HasFailure()) return;  // one offset's story is enough
    }
    // A medium with exactly the report's room takes it all.
    const RunResult run = runQuilmar(
        {"doors.log", "report.txt"},
        {.workDir = dir.path(), .fileSizeLimit = static_cast<long long>(report.size())});
    EXPECT_EQ(run.console, "") << name;
    EXPECT_EQ(run.exitStatus, 0) << name;
    EXPECT_EQ(readFile(dir.file("report.txt")), report) << name;
    EXPECT_EQ(readFile(dir.file("doors.log")), tracking) << name;
  }
}

// Guards that the bytes a failed write took are not written again: a
// report file that takes the first 100 bytes of a block and then fails
// (EIO, as a failing device may) ends the run with 75, and the ending writes
// the rest of that block once, so the file holds the report's first 512
// bytes and nothing after them.
TEST(FailedWrite, TheBytesItTookAreNotWrittenAgain) {
  TempDir dir;
  writeFile(dir.file("doors.log"), goldenTracking("many_doors"));
  const RunResult run = runQuilmar({"doors.log", "report.txt"},
                                   {.workDir = dir.path(),
                                    .faults = {"QUILMAR_TEST_WRITE_FAILS_ONCE_AFTER=100",
                                               "QUILMAR_TEST_WRITE_FAILS_TO_FILE=report.txt"}});
  EXPECT_EQ(maskPlaces(run.console), errorReport("Path/File access error"));
  EXPECT_EQ(run.exitStatus, 75);
  EXPECT_EQ(readFile(dir.file("report.txt")), goldenReport("many_doors").substr(0, 512));
}

TEST(ZeroTotalMinutes, TheReportStopsAfterItsHeaderAndAFullMediumReportsSecond) {
  struct Case {
    const char* name;
    int number;
    const char* message;
  };
  const Case cases[] = {
      {"zero_total_first_nonzero", 11, "Division by zero"},
      {"zero_total_first_zero", 6, "Overflow"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeFile(dir.file("doors.log"), goldenTracking(c.name));
    const std::string header = goldenReport(c.name);  // the ten header lines

    RunResult run = runQuilmar({"doors.log", "report.txt"}, {.workDir = dir.path()});
    EXPECT_EQ(maskPlaces(run.console), errorReport(c.message)) << c.name;
    EXPECT_EQ(run.exitStatus, c.number) << c.name;
    EXPECT_EQ(readFile(dir.file("report.txt")), header) << c.name;

    // The header is still pending when the share fails; the ending writes
    // it, and a medium too small for it is a second failure, reported after
    // the first. The exit status stays that of the first.
    for (size_t limit : {size_t{0}, size_t{1}, size_t{200}, header.size() - 1}) {
      run = runQuilmar({"doors.log", "report.txt"},
                       {.workDir = dir.path(), .fileSizeLimit = static_cast<long long>(limit)});
      EXPECT_EQ(maskPlaces(run.console), errorReport(c.message) + errorReport("Disk full"))
          << c.name << " at " << limit;
      EXPECT_EQ(run.exitStatus, c.number) << c.name << " at " << limit;
      EXPECT_EQ(readFile(dir.file("report.txt")), header.substr(0, limit))
          << c.name << " at " << limit;
    }
    run = runQuilmar({"doors.log", "report.txt"},
                     {.workDir = dir.path(), .fileSizeLimit = static_cast<long long>(header.size())});
    EXPECT_EQ(maskPlaces(run.console), errorReport(c.message)) << c.name << " with room";
    EXPECT_EQ(readFile(dir.file("report.txt")), header) << c.name << " with room";
  }
}

TEST(ReportName, ThatCannotBeCreatedFailsAndTouchesNothing) {
  struct Case {
    std::string reportName;
    int number;
    std::string message;
    bool asUnprivilegedUser = false;
  };
  std::vector<Case> cases = {
      {"outdir", 75, "Path/File access error"},  // an existing directory
      {"OUTDIR", 75, "Path/File access error"},  // the same, found regardless of case
      {"nodir/report.txt", 76, "Path not found"},
      {"doors.log/report.txt", 76, "Path not found"},  // a file is no directory
      {"readonly.txt", 75, "Path/File access error", true},
      {"rodir/report.txt", 75, "Path/File access error", true},  // may not add to it
      {"newdir/", 75, "Path/File access error"},  // a directory name is no file
      {"/dev/full", 57, "Device I/O error"},
  };
  for (const char* badName : {"report?.txt", "re*port", "a\"b", "a+b", "a,b", "a;b", "a<b",
                              "a=b", "a>b", "a[b", "a]b", "a|b", "ab:c"})
    cases.push_back({badName, 64, "Bad file name"});

  TempDir dir;
  const std::string tracking = goldenTracking("worked_example");
  writeFile(dir.file("doors.log"), tracking);
  ASSERT_EQ(::mkdir(dir.file("outdir").c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(dir.file("rodir").c_str(), 0555), 0);
  writeFile(dir.file("readonly.txt"), "kept\r\n");
  ASSERT_EQ(::chmod(dir.file("readonly.txt").c_str(), 0444), 0);
  const std::vector<std::string> entries = directoryEntries(dir.path());
  const std::string unavailable = unprivilegedRunUnavailable(dir.path());

  for (const Case& c : cases) {
    if (c.asUnprivilegedUser && !unavailable.empty()) continue;
    const RunResult run =
        runQuilmar({"doors.log", c.reportName},
                   {.workDir = dir.path(), .asUnprivilegedUser = c.asUnprivilegedUser});
    EXPECT_EQ(maskPlaces(run.console), errorReport(c.message)) << c.reportName;
    EXPECT_EQ(run.standardError, "") << c.reportName;
    EXPECT_EQ(run.exitStatus, c.number) << c.reportName;
    EXPECT_EQ(readFile(dir.file("doors.log")), tracking) << c.reportName;
    EXPECT_EQ(directoryEntries(dir.path()), entries) << c.reportName;
  }
  EXPECT_EQ(readFile(dir.file("readonly.txt")), "kept\r\n");
  EXPECT_TRUE(directoryEntries(dir.file("outdir")).empty());
  EXPECT_TRUE(directoryEntries(dir.file("rodir")).empty());
  if (!unavailable.empty()) GTEST_SKIP() << "the read-only cases were not run: " << unavailable;
}

TEST(ReportName, TheNullDeviceTakesTheWholeReport) {
  TempDir dir;
  const std::string tracking = goldenTracking("many_doors");
  writeFile(dir.file("doors.log"), tracking);
  const RunResult run = runQuilmar({"doors.log", "/dev/null"}, {.workDir = dir.path()});
  EXPECT_EQ(run.console, "");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(readFile(dir.file("doors.log")), tracking);
  EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"doors.log"});
}

// One record for each of `names`, and a second record for the first, so
// that even a single name makes a file of two records.
std::string oneRunPerDoor(const std::vector<std::string>& names) {
  std::string tracking;
  for (const std::string& name : names) tracking += "12-10-01,x," + name + ",y,1\r\n";
  return tracking + "12-10-02,x," + names.front() + ",y,1\r\n";
}

std::vector<std::string> distinctNames(int count, size_t length) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    std::string name = std::to_string(i);
    name.insert(name.begin(), 'D');
    name.resize(length, 'x');
    names.push_back(name);
  }
  return names;
}

TEST(DoorTableLimits, ATableOrStorageOverflowEndsTheRunBeforeAnyReport) {
  struct Case {
    const char* what;
    std::string tracking;
    int number;
    const char* message;
  };
  const Case cases[] = {
      {"1001 distinct names", oneRunPerDoor(distinctNames(1001, 5)), 9,
       "Subscript out of range"},
      // 300 names of 200 bytes need 60,600 bytes of a 44,938-byte storage.
      {"names too long for the storage", oneRunPerDoor(distinctNames(300, 200)), 14,
       "Out of string space"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeFile(dir.file("doors.log"), c.tracking);
    const RunResult run = runQuilmar({"doors.log", "report.txt"}, {.workDir = dir.path()});
    EXPECT_EQ(maskPlaces(run.console), errorReport(c.message)) << c.what;
    EXPECT_EQ(run.exitStatus, c.number) << c.what;
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"doors.log"}) << c.what;
  }
}

TEST(DoorTableLimits, AThousandDistinctNamesStillFitAndAllAreReported) {
  TempDir dir;
  writeFile(dir.file("doors.log"), oneRunPerDoor(distinctNames(1000, 5)));
  const RunResult run = runQuilmar({"doors.log", "report.txt"}, {.workDir = dir.path()});
  EXPECT_EQ(run.console, "");
  EXPECT_EQ(run.exitStatus, 0);
  const std::string report = readFile(dir.file("report.txt"));
  size_t lines = 0;
  for (size_t at = report.find("\r\n"); at != std::string::npos; at = report.find("\r\n", at + 2))
    ++lines;
  EXPECT_EQ(lines, 10u + 1000u);
  // The doubled first door leads; the others keep their order of
  // appearance, the last of them ending the report.
  const std::string blanks5(5, ' ');
  const std::string lastLine = "@X0E" + std::string(10, ' ') + "D999x" + std::string(8, ' ') +
                               "       1" + blanks5 + "  0.10" + blanks5 + "       1" +
                               blanks5 + "  0.10\r\n";
  EXPECT_EQ(report.substr(report.size() - lastLine.size()), lastLine);
}

// ---------------------------------------------------------------------------
// The report named as the tracking file itself: it replaces the tracking
// file only once complete.

// The names of the tracking file doors.log that a user may type as the
// report (made by makeSpellings), and the name that then holds the report:
// a hard link is a name of its own, which the report takes, leaving the
// tracking file's records under the other.
struct SameFileSpelling {
  const char* what;
  const char* report;
  const char* holder;
};
constexpr SameFileSpelling kSameFileSpellings[] = {
    {"the same name", "doors.log", "doors.log"},
    {"another case", "DOORS.LOG", "doors.log"},
    {"another path", "./sub/../doors.log", "doors.log"},
    {"a symbolic link", "link.log", "doors.log"},
    {"a hard link", "hard.log", "hard.log"},
};

void makeSpellings(const TempDir& dir) {
  ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("doors.log", dir.file("link.log").c_str()), 0);
  ASSERT_EQ(::link(dir.file("doors.log").c_str(), dir.file("hard.log").c_str()), 0);
}

TEST(SameFile, AFullDiskLeavesTheTrackingFileAsItWasAndNoNewFile) {
  const std::string tracking = goldenTracking("many_doors");
  const std::string report = goldenReport("many_doors");
  for (const SameFileSpelling& spelling : kSameFileSpellings) {
    SCOPED_TRACE(spelling.what);
    TempDir dir;
    writeFile(dir.file("doors.log"), tracking);
    makeSpellings(dir);
    const std::vector<std::string> before = directoryEntries(dir.path());
    // At the first byte, inside a block, at a block's end, in the last one.
    for (size_t limit : {size_t{0}, size_t{100}, size_t{512}, report.size() - 1}) {
      const RunResult run = runQuilmar(
          {"doors.log", spelling.report},
          {.workDir = dir.path(), .fileSizeLimit = static_cast<long long>(limit)});
      EXPECT_EQ(maskPlaces(run.console), errorReport("Disk full")) << "at " << limit;
      EXPECT_EQ(run.exitStatus, 61) << "at " << limit;
      EXPECT_EQ(readFile(dir.file("doors.log")), tracking) << "at " << limit;
      EXPECT_EQ(directoryEntries(dir.path()), before) << "at " << limit;
      if (HasFailure()) return;
    }
    // With room, the report takes the tracking file's place under the name
    // typed, a link followed to the file it leads to.
    const RunResult run = runQuilmar({"doors.log", spelling.report}, {.workDir = dir.path()});
    EXPECT_EQ(run.console, "");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(readFile(dir.file(spelling.holder)), report);
    EXPECT_EQ(directoryEntries(dir.path()), before);
    struct stat link;
    ASSERT_EQ(::lstat(dir.file("link.log").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
  }
}

TEST(SameFile, AFailureBeforeTheReportEndsLeavesTheTrackingFileAsItWas) {
  // The share that cannot be formed fails after the header; the ending
  // writes the header still pending, then the report is given up.
  TempDir dir;
  const std::string tracking = goldenTracking("zero_total_first_nonzero");
  writeFile(dir.file("doors.log"), tracking);
  const RunResult run = runQuilmar({"doors.log", "Doors.Log"}, {.workDir = dir.path()});
  EXPECT_EQ(maskPlaces(run.console), errorReport("Division by zero"));
  EXPECT_EQ(run.exitStatus, 11);
  EXPECT_EQ(readFile(dir.file("doors.log")), tracking);
  EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"doors.log"});
}

TEST(SameFile, TheReportKeepsTheTrackingFilesPermissions) {
  for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}}) {
    TempDir dir;
    writeFile(dir.file("doors.log"), goldenTracking("worked_example"));
    ASSERT_EQ(::chmod(dir.file("doors.log").c_str(), mode), 0);
    const RunResult run = runQuilmar({"doors.log", "doors.log"}, {.workDir = dir.path()});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(readFile(dir.file("doors.log")), goldenReport("worked_example"));
    struct stat status;
    ASSERT_EQ(::stat(dir.file("doors.log").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(status.st_uid, ::geteuid());
  }
}

// Waits until the first write of `run`, quilmar doors.log doors.log in
// `dir` started with the fault library stalling every write to a regular
// file, has reached the report's new file: the program holds a file in the
// folder open, other than the tracking file (a file of a name of its own,
// or one with no name, which the system shows as "#INODE (deleted)"), and
// has moved its offset. False if the program ended first.
bool waitForFirstWrite(StartedRun& run, const TempDir& dir) {
  const std::string process = "/proc/" + std::to_string(run.pid());
  for (;;) {
    if (!run.isRunning()) return false;
    std::error_code ignored;
    for (const auto& fd : std::filesystem::directory_iterator(process + "/fd", ignored)) {
      const std::string target = std::filesystem::read_symlink(fd.path(), ignored).string();
      if (!target.starts_with(dir.path() + "/") || target == dir.file("doors.log")) continue;
      std::ifstream info(process + "/fdinfo/" + fd.path().filename().string());
      std::string field;
      long long position = 0;
      if (info >> field >> position && field == "pos:" && position > 0) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // only to look again
  }
}

// Whether the file system of `dir` makes unnamed files (O_TMPFILE).
bool makesUnnamedFiles(const TempDir& dir) {
  const int fd = ::open(dir.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
}

TEST(SameFile, ASignalDuringTheWriteLeavesTheTrackingFileAsItWasAndNoNewFile) {
  const std::string tracking = goldenTracking("many_doors");
  // Where the new file is unnamed nothing is left by any ending, SIGKILL
  // among them. Where the file system makes no unnamed files (the fault
  // library says so here) the new file has a hidden name: an ending signal
  // that can be caught removes it, SIGKILL leaves it.
  struct Case {
    const char* what;
    std::vector<std::string> faults;
    int signal;
    size_t hiddenFilesLeft;
  };
  const std::vector<std::string> noUnnamedFiles = {"QUILMAR_TEST_NO_UNNAMED_FILES=1"};
  std::vector<Case> cases;
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGKILL}) {
    cases.push_back({"unnamed", {}, signal, 0});
    cases.push_back({"named", noUnnamedFiles, signal, signal == SIGKILL ? size_t{1} : 0});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + ::strsignal(c.signal));
    TempDir dir;
    if (c.faults.empty() && !makesUnnamedFiles(dir)) {
      std::printf("[ skipped  ] the temporary folder's file system makes no unnamed files\n");
      continue;
    }
    writeFile(dir.file("doors.log"), tracking);
    std::vector<std::string> faults = {"QUILMAR_TEST_WRITE_STALLS_TO_REGULAR=1"};
    faults.insert(faults.end(), c.faults.begin(), c.faults.end());
    StartedRun run({"doors.log", "doors.log"}, {.workDir = dir.path(), .faults = faults});
    ASSERT_TRUE(waitForFirstWrite(run, dir));
    EXPECT_EQ(run.finish(c.signal).exitStatus, 128 + c.signal);
    EXPECT_EQ(readFile(dir.file("doors.log")), tracking);
    std::vector<std::string> left = directoryEntries(dir.path());
    std::erase_if(left, [](const std::string& name) { return name.starts_with("core"); });
    const auto hidden = std::erase_if(
        left, [](const std::string& name) { return name.starts_with(".quilmar-"); });
    EXPECT_EQ(hidden, c.hiddenFilesLeft);
    EXPECT_EQ(left, std::vector<std::string>{"doors.log"});
  }
}

// ---------------------------------------------------------------------------
// A limit on the size of files, with SIGXFSZ at its default action as a
// shell leaves it: the write fails and the report says so.

TEST(FileSizeLimit, AnExceededLimitIsADiskFullNotTheEndOfTheProcess) {
  TempDir dir;
  writeFile(dir.file("doors.log"), goldenTracking("many_doors"));
  const std::string report = goldenReport("many_doors");
  // ulimit -f counts blocks of 512 bytes in some shells, 1024 in others.
  const RunResult run = runQuilmar(
      {"-c", "ulimit -f 1 && exec \"$0\" doors.log report.txt", QUILMAR_BINARY},
      {.workDir = dir.path(), .program = "/bin/sh"});
  EXPECT_EQ(maskPlaces(run.console), errorReport("Disk full"));
  EXPECT_EQ(run.exitStatus, 61);
  const std::string written = readFile(dir.file("report.txt"));
  EXPECT_TRUE(written.size() == 512 || written.size() == 1024) << written.size();
  EXPECT_EQ(written, report.substr(0, written.size()));
}

}  // namespace
}  // namespace quilmar::testing
