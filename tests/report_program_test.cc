// Whole-program runs that write a report: the golden cases under
// tests/fixtures/report (each a tracking file and the report it must give,
// composed by gen_report_fixtures.py from the report's rules), and how the
// two file names find, replace and create their files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "program_runner.h"

namespace quilmar::testing {
namespace {

// A successful run prints nothing at all and exits with 0.
void expectQuietSuccess(const RunResult& run, const std::string& what) {
  EXPECT_EQ(run.console, "") << what;
  EXPECT_EQ(run.standardError, "") << what;
  EXPECT_EQ(run.exitStatus, 0) << what;
}

TEST(GoldenReport, EachTrackingFileGivesItsReportByteForByte) {
  // worked_example: TRIVIA 3 runs 45 min, CHESS 2/30, MAIL 1/5.
  // one_door: a single door, both shares 100.00.
  // many_doors: twelve doors, colours alternating, ties reordered by the
  //   exchange sort, three 512-byte blocks.
  // name_widths: a 13-byte name, a longer one cut to it, the empty name.
  // big_minutes: minutes widened with "%" and in exponential form, shares
  //   widened the same ways.
  // negative_total: shares of -100 and 200 of a negative total.
  // negative_near_zero: a negative share that rounds to -0.00.
  // empty_dates: "From  to ".
  const char* const cases[] = {"worked_example", "one_door",      "many_doors",
                               "name_widths",    "big_minutes",   "negative_total",
                               "negative_near_zero", "empty_dates"};
  for (const std::string name : cases) {
    TempDir dir;
    writeFile(dir.file("doors.log"), goldenTracking(name));
    const RunResult run = runQuilmar({"doors.log", "report.txt"}, {.workDir = dir.path()});
    expectQuietSuccess(run, name);
    EXPECT_EQ(readFile(dir.file("report.txt")), goldenReport(name)) << name;
  }
}

TEST(GoldenReport, AMillionRunsWidenTheRunsColumn) {
  // The recipe of million_runs_records() in gen_report_fixtures.py.
  std::string tracking = "12-08-01,x,BIG,y,3\r\n";
  tracking.reserve(20 * 1000001);
  for (int i = 0; i < 999999; ++i) tracking += "12-08-01,x,BIG,y,0\r\n";
  tracking += "12-08-02,x,SMALL,y,1\r\n";
  TempDir dir;
  writeFile(dir.file("doors.log"), tracking);
  const RunResult run = runQuilmar({"doors.log", "report.txt"}, {.workDir = dir.path()});
  expectQuietSuccess(run, "million_runs");
  EXPECT_EQ(readFile(dir.file("report.txt")), goldenReport("million_runs"));
}

TEST(ReportFile, AnExistingLongerReportIsReplacedInFull) {
  TempDir dir;
  writeFile(dir.file("doors.log"), goldenTracking("worked_example"));
  writeFile(dir.file("report.txt"), std::string(5000, 'Z'));
  const RunResult run = runQuilmar({"doors.log", "report.txt"}, {.workDir = dir.path()});
  expectQuietSuccess(run, "replace");
  EXPECT_EQ(readFile(dir.file("report.txt")), goldenReport("worked_example"));
}

TEST(ReportFile, TheSameFileAsBothWordsIsReadToItsEndThenReplaced) {
  // many_doors is more than two blocks long, so reading it through and
  // replacing it cannot be mistaken for reading only its first block. The
  // second spelling differs in case and still names the same file.
  const std::vector<std::vector<std::string>> commandLines = {
      {"doors.log", "doors.log"}, {"doors.log", "DOORS.LOG"}};
  for (const auto& arguments : commandLines) {
    TempDir dir;
    writeFile(dir.file("doors.log"), goldenTracking("many_doors"));
    const RunResult run = runQuilmar(arguments, {.workDir = dir.path()});
    expectQuietSuccess(run, arguments[1]);
    EXPECT_EQ(readFile(dir.file("doors.log")), goldenReport("many_doors")) << arguments[1];
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"doors.log"});
  }
}

TEST(FileNames, AreFoundRegardlessOfCaseTheTypedSpellingFirst) {
  TempDir dir;
  // Three files that match "doors.log" regardless of case, each with its
  // own content, so that the report shows which one was read.
  writeFile(dir.file("DOORS.LOG"), goldenTracking("one_door"));
  writeFile(dir.file("Doors.Log"), goldenTracking("worked_example"));
  writeFile(dir.file("doors.log"), goldenTracking("empty_dates"));
  ASSERT_EQ(::mkdir(dir.file("Sub").c_str(), 0777), 0);
  writeFile(dir.file("Sub/Track.Log"), goldenTracking("negative_total"));

  struct Case {
    std::string typed;
    std::string readsAs;  // the golden case whose tracking file it finds
  };
  const Case cases[] = {
      {"Doors.Log", "worked_example"},  // the typed spelling exists
      {"doors.log", "empty_dates"},
      {"DOORS.LOG", "one_door"},
      {"dOORS.lOG", "one_door"},  // no exact match: the first in byte order
      {"SUB/TRACK.LOG", "negative_total"},  // every component of the path
  };
  for (const Case& c : cases) {
    const RunResult run = runQuilmar({c.typed, "out.txt"}, {.workDir = dir.path()});
    expectQuietSuccess(run, c.typed);
    EXPECT_EQ(readFile(dir.file("out.txt")), goldenReport(c.readsAs)) << c.typed;
  }
}

TEST(FileNames, AnExistingReportIsFoundRegardlessOfCaseANewOneTakesTheTypedSpelling) {
  TempDir dir;
  writeFile(dir.file("doors.log"), goldenTracking("worked_example"));
  writeFile(dir.file("report.txt"), std::string(5000, 'Z'));
  ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0777), 0);

  RunResult run = runQuilmar({"doors.log", "REPORT.TXT"}, {.workDir = dir.path()});
  expectQuietSuccess(run, "REPORT.TXT");
  EXPECT_EQ(readFile(dir.file("report.txt")), goldenReport("worked_example"));

  run = runQuilmar({"doors.log", "Sub/New.Txt"}, {.workDir = dir.path()});
  expectQuietSuccess(run, "Sub/New.Txt");
  EXPECT_EQ(readFile(dir.file("sub/New.Txt")), goldenReport("worked_example"));

  EXPECT_EQ(directoryEntries(dir.path()), (std::vector<std::string>{"doors.log", "report.txt",
                                                                    "sub"}));
  EXPECT_EQ(directoryEntries(dir.file("sub")), std::vector<std::string>{"New.Txt"});
}

}  // namespace
}  // namespace quilmar::testing
