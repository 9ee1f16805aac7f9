// Whole-program runs of the ways a tracking file can end: the forms that
// end it cleanly after its last record, and the ones that run out of data
// inside a record and so fail before any report file is touched.
#include <gtest/gtest.h>

#include <string>

#include "program_runner.h"

namespace quilmar::testing {
namespace {

// Both records keep their own CR LF, which the cases below cut off by byte count.
constexpr char kRecord1[] = "12-03-01,08:00,BBS LIST,Kate Moss,7.5\r\n";
constexpr char kRecord2[] = "12-03-02,08:00,BBS LIST,Kate Moss,5.5\r\n";

TEST(TrackingFileEnd, TheLastRecordMayEndWithALineEndNothingOrAnEndOfFileMark) {
  const std::string twoRecords = std::string(kRecord1) + kRecord2;
  // The expected report belongs to this fixture, so the records built here must equal it byte for
  // byte, or the comparisons below would mean nothing.
  ASSERT_EQ(twoRecords, readFile(fixture("report/one_door.trk")));
  const std::string endings[] = {
      twoRecords,
      twoRecords.substr(0, twoRecords.size() - 2),  // no final line end
      twoRecords + "\x1A",                          // an end-of-file mark
      twoRecords + "\x1A" + "ignored after the mark\r\n",
  };
  for (const std::string& tracking : endings) {
    // A fresh folder for each ending, so that a report found there can only come from this run.
    TempDir dir;
    writeFile(dir.file("doors.log"), tracking);
    const RunResult run = runQuilmar({"doors.log", "report.txt"}, {.workDir = dir.path()});
    EXPECT_EQ(run.console, "") << tracking;
    EXPECT_EQ(run.exitStatus, 0) << tracking;
    EXPECT_EQ(readFile(dir.file("report.txt")), readFile(fixture("report/one_door.report")))
        << tracking;
  }
}

TEST(TrackingFileEnd, DataRunningOutInsideARecordFailsAndLeavesTheReportAlone) {
  const std::string twoRecords = std::string(kRecord1) + kRecord2;
  struct Case {
    const char* what;
    std::string tracking;
  };
  // One whole record is still too little, and a line end or blank after the last record counts as
  // the start of another. sizeof counts the closing NUL, so taking 3 off kRecord1's 40 bytes drops
  // NUL, LF and CR and leaves 37.
  const Case cases[] = {
      {"an empty file", ""},
      {"one record", kRecord1},
      {"one record without its line end", std::string(kRecord1, sizeof kRecord1 - 3)},
      {"cut short in the first record", "12-03-01,08:00,BBS LIST"},
      {"cut short in the second record", std::string(kRecord1) + "12-03-02,08:00,BBS"},
      {"cut short before the second minutes", std::string(kRecord1) + "12-03-02,a,b,c,"},
      {"a blank line after the last record", twoRecords + "\r\n"},
      {"a blank after the last record", twoRecords + " "},
  };
  const std::string oldReport = "an older report\r\n";
  for (const Case& c : cases) {
    TempDir dir;
    writeFile(dir.file("doors.log"), c.tracking);
    writeFile(dir.file("old.txt"), oldReport);
    // A name not yet there shows that no report is created, an existing one that it is not
    // emptied.
    for (const char* report : {"new.txt", "old.txt"}) {
      const RunResult run = runQuilmar({"doors.log", report}, {.workDir = dir.path()});
      EXPECT_EQ(maskPlaces(run.console), errorReport("Input past end of file"))
          << c.what << ", " << report;
      EXPECT_EQ(run.standardError, "") << c.what;
      EXPECT_EQ(run.exitStatus, 62) << c.what << ", " << report;
    }
    // The names come sorted, so the expected list must be in byte order; a new.txt or any leftover
    // file would show here.
    EXPECT_EQ(directoryEntries(dir.path()), (std::vector<std::string>{"doors.log", "old.txt"}))
        << c.what;
    // The listing alone would not notice an old report that was truncated or rewritten.
    EXPECT_EQ(readFile(dir.file("old.txt")), oldReport) << c.what;
    EXPECT_EQ(readFile(dir.file("doors.log")), c.tracking) << c.what;
  }
}

}  // namespace
}  // namespace quilmar::testing
