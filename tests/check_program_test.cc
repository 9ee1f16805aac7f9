// quilmar-check as a user runs it: one small tracking file per finding, each
// with every line the check prints and its exit status, and the manners
// of the command line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include <string>
#include <vector>

#include "check_runner.h"
#include "program_runner.h"

namespace quilmar::testing {
namespace {

const std::string kCheckFixtures = std::string(QUILMAR_FIXTURES) + "/check";

struct CheckCase {
  std::string file;  // under tests/fixtures/check
  int status;
  std::string output;
};

const std::vector<CheckCase>& checkCases() {
  static const std::vector<CheckCase> cases = {
      {"blank_lines.trk", 1,
       "blank_lines.trk:2:1: blank line read as the date of a record\n"
       "blank_lines.trk:3:28: this record starts inside a line, and so do the ones after it until a record ends at a line's end: the blank line at 2:1 is read as the date of the record at 2:1\n"
       "blank_lines.trk:4:1: blank line read as the door name of a record\n"
       "blank_lines.trk:6:1: blank line read as the fourth field of a record\n"
       "blank_lines.trk: quilmar will write the report: 5 doors, 5 runs, 48 minutes, from \"12-01-26\" to \"10:30\"\n"},
      {"chess_case.trk", 1,
       "chess_case.trk:3:16: door name \"Chess\" and \"CHESS\" (at 2:16) differ only in case: quilmar counts two doors\n"
       "chess_case.trk: quilmar will write the report: 3 doors, 3 runs, 75 minutes, from \"12-01-26\" to \"13-01-26\"\n"},
      {"clean.trk", 0,
       "clean.trk: quilmar will write the report: 3 doors, 4 runs, 113 minutes, from \"12-01-26\" to \"13-01-26\"\n"},
      {"cut_character.trk", 1,
       "cut_character.trk:2:16: door name \"Dragon's Caf\xC3\xA9\" is cut inside a character by the report's 13-byte name column\n"
       "cut_character.trk: quilmar will write the report: 3 doors, 3 runs, 101 minutes, from \"12-01-26\" to \"12-01-26\"\n"},
      {"cut_short.trk", 2,
       "cut_short.trk:4:1: the file ends inside this record, after its door name: every record needs five fields\n"
       "cut_short.trk:4:22: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"empty.trk", 2,
       "empty.trk:1:1: the file holds no record\n"
       "empty.trk:1:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"end_blanks.trk", 1,
       "end_blanks.trk:3:16: door name \" CHESS\" and \"CHESS\" (at 2:16) differ only in blanks at their ends: quilmar counts two doors\n"
       "end_blanks.trk: quilmar will write the report: 3 doors, 3 runs, 75 minutes, from \"12-01-26\" to \"13-01-26\"\n"},
      {"end_mark.trk", 1,
       "end_mark.trk:3:1: end-of-file mark: quilmar reads nothing after it, and 71 bytes follow\n"
       "end_mark.trk: quilmar will write the report: 2 doors, 2 runs, 64 minutes, from \"12-01-26\" to \"12-01-26\"\n"},
      {"first_decimal.trk", 1,
       "first_decimal.trk:1:33: minutes 2.5 are not whole: quilmar rounds them to 2 as it reads the first record\n"
       "first_decimal.trk: quilmar will write the report: 3 doors, 4 runs, 89 minutes, from \"12-01-26\" to \"13-01-26\"\n"},
      {"five_trailing_blanks.trk", 1,
       "five_trailing_blanks.trk:5:1: blank line read as the date of a record\n"
       "five_trailing_blanks.trk:5:1: a record of 5 blank lines and empty fields: the report will count a door with an empty name, 0 minutes and an empty date\n"
       "five_trailing_blanks.trk:6:1: blank line read as the second field of a record\n"
       "five_trailing_blanks.trk:7:1: blank line read as the door name of a record\n"
       "five_trailing_blanks.trk:8:1: and 1 more blank lines read as a field\n"
       "five_trailing_blanks.trk: quilmar will write the report: 4 doors, 5 runs, 113 minutes, from \"12-01-26\" to \"\"\n"},
      {"legend_names.trk", 1,
       "legend_names.trk:3:16: door name \"Legend of the Green Dragon\" and \"Legend of the Red Dragon\" (at 2:16) both show as \"Legend of the\" in the report\n"
       "legend_names.trk: quilmar will write the report: 4 doors, 4 runs, 113 minutes, from \"12-01-26\" to \"13-01-26\"\n"},
      {"lf_only.trk", 2,
       "lf_only.trk:1:35: line feed without a carriage return before it: no line end for quilmar, which reads on in the same field\n"
       "lf_only.trk:2:10: this record starts inside a line, and so do the ones after it until a record ends at a line's end: the line feed at 1:35 is no line end, so the next line goes on in the same field\n"
       "lf_only.trk:2:35: line feed without a carriage return before it: no line end for quilmar, which reads on in the same field\n"
       "lf_only.trk:3:34: line feed without a carriage return before it: no line end for quilmar, which reads on in the same field\n"
       "lf_only.trk:4:23: the file ends inside this record, after its second field: every record needs five fields\n"
       "lf_only.trk:4:35: and 1 more line feeds that are no line end\n"
       "lf_only.trk:5:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"minutes_with_unit.trk", 2,
       "minutes_with_unit.trk:3:32: minutes field \"12 min\" ends at the blank: quilmar counts 12 minutes and reads what follows as the next field\n"
       "minutes_with_unit.trk:3:35: this record starts inside a line, and so do the ones after it until a record ends at a line's end: the minutes of the record at 3:1 end at the blank at 3:34\n"
       "minutes_with_unit.trk:4:28: the file ends inside this record, after its second field: every record needs five fields\n"
       "minutes_with_unit.trk:5:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"na_minutes.trk", 1,
       "na_minutes.trk:3:32: minutes field \"n/a\" is no plain number: quilmar counts 0 minutes\n"
       "na_minutes.trk: quilmar will write the report: 3 doors, 4 runs, 76 minutes, from \"12-01-26\" to \"13-01-26\"\n"},
      {"nul_byte.trk", 1,
       "nul_byte.trk:2:19: NUL byte: quilmar drops it from the door name\n"
       "nul_byte.trk: quilmar will write the report: 3 doors, 4 runs, 113 minutes, from \"12-01-26\" to \"13-01-26\"\n"},
      {"one_record.trk", 2,
       "one_record.trk:2:1: the file holds one record only: quilmar always reads a second one\n"
       "one_record.trk:2:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"one_trailing_blank.trk", 2,
       "one_trailing_blank.trk:5:1: the file goes on after its last complete record with a blank line: it starts one more record, which the file cuts short\n"
       "one_trailing_blank.trk:6:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"quoted_minutes.trk", 2,
       "quoted_minutes.trk:1:33: minutes \"26\" in quotes: a number field knows no quotes, and quilmar counts 0 minutes\n"
       "quoted_minutes.trk:2:33: minutes \"38\" in quotes: a number field knows no quotes, and quilmar counts 0 minutes\n"
       "quoted_minutes.trk:3:32: minutes \"37\" in quotes: a number field knows no quotes, and quilmar counts 0 minutes\n"
       "quoted_minutes.trk:4:33: and 1 more minutes in quotes\n"
       "quoted_minutes.trk: the minutes add up to 0: quilmar writes the report's ten header lines and then fails on the first door's share of the minutes\n"
       "quoted_minutes.trk:5:1: quilmar will end with error 6, \"Overflow\", while it writes the report\n"},
      {"short_line.trk", 2,
       "short_line.trk:3:10: this record starts inside a line, and so do the ones after it until a record ends at a line's end: the record at 2:1 has only 4 fields on its line and takes the rest from the next\n"
       "short_line.trk:4:10: the file ends inside this record, after its fourth field: every record needs five fields\n"
       "short_line.trk:5:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"sixth_field.trk", 2,
       "sixth_field.trk:2:36: this record starts inside a line, and so do the ones after it until a record ends at a line's end: the record at 2:1 has a sixth field, after the comma at 2:35\n"
       "sixth_field.trk:4:23: the file ends inside this record, after its second field: every record needs five fields\n"
       "sixth_field.trk:5:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"zero_total.trk", 2,
       "zero_total.trk: the minutes add up to 0: quilmar writes the report's ten header lines and then fails on the first door's share of the minutes\n"
       "zero_total.trk:3:1: quilmar will end with error 11, \"Division by zero\", while it writes the report\n"},
  };
  return cases;
}

TEST(CheckProgramTest, EachFindingAtItsPlaceAndTheEnding) {
  RunOptions options;
  options.workDir = kCheckFixtures;
  for (const CheckCase& c : checkCases()) {
    const RunResult result = runQuilmarCheck({c.file}, options);
    EXPECT_EQ(result.console, c.output) << c.file;
    EXPECT_EQ(result.exitStatus, c.status) << c.file;
    EXPECT_EQ(result.standardError, "") << c.file;
  }
}

// Every fixture of the table is one of the files in the folder, and every
// file there is in the table.
TEST(CheckProgramTest, TheTableCoversEveryFixture) {
  std::vector<std::string> listed;
  for (const CheckCase& c : checkCases()) listed.push_back(c.file);
  std::vector<std::string> files;
  for (const std::string& name : directoryEntries(kCheckFixtures))
    if (name.ends_with(".trk")) files.push_back(name);
  EXPECT_EQ(listed, files);
}

// A gigabyte of LF-only lines gives a screenful: a repeated finding is
// shown three times and then counted.
TEST(CheckProgramTest, RepeatedFindingsAreCounted) {
  TempDir dir;
  std::string lines;
  for (int i = 0; i < 2000; ++i) lines += "12-01-26,08:27,CHESS,Kate Moss,26\n";
  writeFile(dir.file("lf.trk"), lines);
  RunOptions options;
  options.workDir = dir.path();
  const RunResult result = runQuilmarCheck({"lf.trk"}, options);
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_NE(result.console.find("lf.trk:4:34: and 1,997 more line feeds that are no line end\n"),
            std::string::npos)
      << result.console;
  EXPECT_LT(std::count(result.console.begin(), result.console.end(), '\n'), 12);
}

TEST(CheckProgramTest, CommandLineManners) {
  const std::string kTryHelp = "Try 'quilmar-check --help' for more information.\n";
  const RunResult help = runQuilmarCheck({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.console.rfind("Usage: quilmar-check ", 0), 0u) << help.console;
  EXPECT_EQ(help.console.find('\r'), std::string::npos);

  const RunResult version = runQuilmarCheck({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.console, std::string("quilmar-check (quilmar) ") + QUILMAR_VERSION + "\n");

  const struct {
    std::vector<std::string> arguments;
    std::string output;
  } refused[] = {
      {{}, "quilmar-check: missing tracking file\n" + kTryHelp},
      {{"a", "b", "c"}, "quilmar-check: extra operand 'c'\n" + kTryHelp},
      {{"--frob", "a"}, "quilmar-check: unknown option '--frob'\n" + kTryHelp},
      {{"missing.trk"}, "quilmar-check: missing.trk: the file cannot be opened: File not found\n"},
  };
  for (const auto& c : refused) {
    const RunResult result = runQuilmarCheck(c.arguments);
    EXPECT_EQ(result.console, c.output);
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.standardError, "");
  }
}

TEST(CheckProgramTest, NoDescriptorLeftIsSaidAsTooManyOpenFiles) {
  TempDir dir;
  writeFile(dir.file("doors.trk"), "a,b,c,d,1\r\na,b,c,d,2\r\n");
  RunOptions options;
  options.workDir = dir.path();
  options.openFileLimit = 16;
  options.environment = withNoDescriptorLeft();
  for (const char* typed : {"doors.trk", "DOORS.TRK"}) {
    const RunResult result = runQuilmarCheck({typed}, options);
    EXPECT_EQ(result.console, std::string("quilmar-check: ") + typed +
                                  ": the file cannot be opened: too many open files\n");
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.standardError, "");
  }
}

TEST(CheckProgramTest, AnUnreadableFileCannotBeChecked) {
  TempDir dir;
  writeFile(dir.file("locked.trk"), "a,b,c,d,1\r\na,b,c,d,2\r\n");
  ::chmod(dir.file("locked.trk").c_str(), 0);
  RunOptions options;
  options.workDir = dir.path();
  options.asUnprivilegedUser = true;
  const RunResult result = runQuilmarCheck({"locked.trk"}, options);
  EXPECT_EQ(result.console,
            "quilmar-check: locked.trk: the file cannot be opened: Path/File access error\n");
  EXPECT_EQ(result.exitStatus, 3);
}

}  // namespace
}  // namespace quilmar::testing
