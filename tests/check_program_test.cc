// quilmar-check as a user runs it: one small tracking file per finding, each
// with every line the check prints and its exit status, and the manners
// of the command line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include <string>
#include <vector>

#include "check_runner.h"
#include "program_runner.h"
#include "testing/generated_tracking_files.h"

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
      {"blank_lines.trk", 2,
       "blank_lines.trk:2:1: error: blank line: quilmar reads it as the date of a record, and the record's further fields out of place; delete it [Q103]\n"
       "blank_lines.trk:3:28: error: 3 records out of place from here to line 8: each starts inside a line, so quilmar takes its fields for other fields and the report does not say what the file says; mend the cause above [Q108]\n"
       "blank_lines.trk:4:1: error: read on its own, this line: blank; delete it [Q103]\n"
       "blank_lines.trk:6:1: error: read on its own, this line: blank; delete it [Q103]\n"
       "blank_lines.trk:8:1: error: and 1 more blank line read as a field [Q103]\n"
       "blank_lines.trk: quilmar will write the report: 5 doors, 5 runs, 48 minutes, from \"12-01-26\" to \"10:30\"\n"},
      {"chess_case.trk", 1,
       "chess_case.trk:3:16: warning: door name \"Chess\" and \"CHESS\" (at 2:16) differ only in case: quilmar counts two doors; write them alike [Q301]\n"
       "chess_case.trk: quilmar will write the report: 3 doors, 3 runs, 75 minutes, from \"12-01-26\" to \"13-01-26\"\n"},
      {"clean.trk", 0,
       "clean.trk: quilmar will write the report: 3 doors, 4 runs, 113 minutes, from \"12-01-26\" to \"13-01-26\"\n"},
      {"comma_in_name.trk", 2,
       "comma_in_name.trk:2:22: error: comma in the door name \"LEGEND, THE\": quilmar ends the field at it and reads the record's further fields out of place; put the door name in quotes [Q105]\n"
       "comma_in_name.trk:2:32: error: 3 records out of place from here to the end of the file: each starts inside a line, so quilmar takes its fields for other fields and the report does not say what the file says; mend the cause above [Q108]\n"
       "comma_in_name.trk:4:23: error: the file ends inside this record, after its second field: every record needs five fields; complete the record or delete it [Q404]\n"
       "comma_in_name.trk:5:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      // A control byte ends no minutes field: "26\x01" is no plain number,
      // while a NUL only drops out of the minutes it stands in.
      {"control_in_minutes.trk", 1,
       "control_in_minutes.trk:1:32: warning: minutes field \"26\\x01\" is no plain number: quilmar counts 26 minutes; write the minutes as a number [Q203]\n"
       "control_in_minutes.trk:2:34: warning: NUL byte: quilmar drops it from the minutes; delete it [Q401]\n"
       "control_in_minutes.trk: quilmar will write the report: 2 doors, 3 runs, 101 minutes, from \"12-01-26\" to \"12-01-26\"\n"},
      {"cut_character.trk", 1,
       "cut_character.trk:2:16: warning: door name \"Dragon's Caf\xC3""\xA9""\" is cut inside a character by the report's 13-byte name column; shorten it [Q304]\n"
       "cut_character.trk: quilmar will write the report: 3 doors, 3 runs, 101 minutes, from \"12-01-26\" to \"12-01-26\"\n"},
      {"cut_short.trk", 2,
       "cut_short.trk:4:1: error: the file ends inside this record, after its door name: every record needs five fields; complete the record or delete it [Q404]\n"
       "cut_short.trk:4:22: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"decimal_comma.trk", 2,
       "decimal_comma.trk:2:35: error: decimal comma in the minutes \"38,5\": a number field knows no commas, so quilmar ends the minutes at this comma and reads the rest as the next record's date; write 38.5 [Q105]\n"
       "decimal_comma.trk:2:36: error: 3 records out of place from here to the end of the file: each starts inside a line, so quilmar takes its fields for other fields and the report does not say what the file says; mend the cause above [Q108]\n"
       "decimal_comma.trk:4:23: error: the file ends inside this record, after its second field: every record needs five fields; complete the record or delete it [Q404]\n"
       "decimal_comma.trk:5:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"door_sum_overflow.trk", 2,
       "door_sum_overflow.trk:5:30: error: these minutes, 1200000000, bring the minutes of \"LORD\" to 2,400,000,000, past the most quilmar can count, 2,147,483,647 either way, and it ends with error 6; minutes this large are a wrong record (a clock jump, a field of seconds): correct or delete it [Q205]\n"
       "door_sum_overflow.trk:5:30: quilmar will end with error 6, \"Overflow\"\n"},
      {"empty.trk", 2,
       "empty.trk:1:1: error: the file holds no record; quilmar needs two at least [Q404]\n"
       "empty.trk:1:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"end_blanks.trk", 1,
       "end_blanks.trk:3:16: warning: door name \" CHESS\" and \"CHESS\" (at 2:16) differ only in blanks at their ends: quilmar counts two doors; remove the blanks [Q302]\n"
       "end_blanks.trk: quilmar will write the report: 3 doors, 3 runs, 75 minutes, from \"12-01-26\" to \"13-01-26\"\n"},
      {"end_mark.trk", 1,
       "end_mark.trk:3:1: warning: end-of-file mark: quilmar reads nothing after it, and 71 bytes follow; delete the mark, or what follows it [Q403]\n"
       "end_mark.trk: quilmar will write the report: 2 doors, 2 runs, 64 minutes, from \"12-01-26\" to \"12-01-26\"\n"},
      // A mark as the file's last byte, as old editors end a file, hides
      // nothing: no finding.
      {"end_mark_last.trk", 0,
       "end_mark_last.trk: quilmar will write the report: 2 doors, 2 runs, 64 minutes, from \"12-01-26\" to \"12-01-26\"\n"},
      {"first_decimal.trk", 0,
       "first_decimal.trk:1:33: note: minutes 2.5 are not whole: quilmar rounds them to 2 as it reads the first record [Q204]\n"
       "first_decimal.trk: quilmar will write the report: 3 doors, 4 runs, 89 minutes, from \"12-01-26\" to \"13-01-26\"\n"},
      {"first_door_cut.trk", 1,
       "first_door_cut.trk:1:16: warning: door name \"Dragon's Caf\xC3""\xA9""\" is cut inside a character by the report's 13-byte name column; shorten it [Q304]\n"
       "first_door_cut.trk: quilmar will write the report: 2 doors, 2 runs, 64 minutes, from \"12-01-26\" to \"12-01-26\"\n"},
      {"five_trailing_blanks.trk", 1,
       "five_trailing_blanks.trk:5:1: warning: a record of 5 blank lines and empty fields: the report will count a door with an empty name, 0 minutes and an empty date; delete the blank lines [Q402]\n"
       "five_trailing_blanks.trk: quilmar will write the report: 4 doors, 5 runs, 113 minutes, from \"12-01-26\" to \"\"\n"},
      {"header_row.trk", 2,
       "header_row.trk:1:1: error: the first line is a header row of column names, which quilmar reads as a record: the report counts a door named \"Door\" and its dates run from \"Date\"; delete the line: sed 1d [Q409]\n"
       "header_row.trk: quilmar will write the report: 5 doors, 7 runs, 170 minutes, from \"Date\" to \"01-03-26\"\n"},
      {"joined_records.trk", 2,
       "joined_records.trk:6:43: error: line end missing after the minutes \"12\": the next record starts here, on the same line, so that quilmar counts 12 minutes and reads the fields after them out of place; put a CR LF before it: LC_ALL=C sed '6s/./\\r\\n&/43' [Q111]\n"
       "joined_records.trk:8:12: error: the file ends inside this record, after its fourth field: every record needs five fields; complete the record or delete it [Q404]\n"
       "joined_records.trk:9:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"legend_names.trk", 1,
       "legend_names.trk:3:16: warning: 2 door names show as \"Legend of the\" in the report, this one, \"Legend of the Green Dragon\", and \"Legend of the Red Dragon\" (at 2:16); make their first 13 bytes differ [Q303]\n"
       "legend_names.trk: quilmar will write the report: 4 doors, 4 runs, 113 minutes, from \"12-01-26\" to \"13-01-26\"\n"},
      {"lf_only.trk", 2,
       "lf_only.trk:1:35: error: line feed without a carriage return: no line end for quilmar, which reads the next line on in the same field; every one of the file's 4 lines ends so; make the line ends CR LF: sed 's/\\r*$/\\r/' [Q102]\n"
       "lf_only.trk:2:10: error: 3 records out of place from here to the end of the file: each starts inside a line, so quilmar takes its fields for other fields and the report does not say what the file says; mend the cause above [Q108]\n"
       "lf_only.trk:4:23: error: the file ends inside this record, after its second field: every record needs five fields; complete the record or delete it [Q404]\n"
       "lf_only.trk:5:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"minutes_past_reading.trk", 2,
       "minutes_past_reading.trk:2:32: error: these minutes are past the most quilmar can read as a number, and it ends with error 6 as it reads them; minutes this large are a wrong record (a clock jump, a field of seconds): correct or delete it [Q205]\n"
       "minutes_past_reading.trk:2:32: quilmar will end with error 6, \"Overflow\"\n"},
      {"minutes_with_unit.trk", 2,
       "minutes_with_unit.trk:3:34: error: minutes \"12 min\" end at the blank: quilmar counts 12 and reads the rest as the next field; write the number alone [Q107]\n"
       "minutes_with_unit.trk:3:35: error: 2 records out of place from here to the end of the file: each starts inside a line, so quilmar takes its fields for other fields and the report does not say what the file says; mend the cause above [Q108]\n"
       "minutes_with_unit.trk:4:28: error: the file ends inside this record, after its second field: every record needs five fields; complete the record or delete it [Q404]\n"
       "minutes_with_unit.trk:5:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"mistakes_after_shift.trk", 2,
       "mistakes_after_shift.trk:2:35: error: sixth field \"extra\": a record has five, so quilmar reads it as the next record's date; remove it, or put the field that holds the comma in quotes [Q106]\n"
       "mistakes_after_shift.trk:2:36: error: 8 records out of place from here to the end of the file: each starts inside a line, so quilmar takes its fields for other fields and the report does not say what the file says; mend the cause above [Q108]\n"
       "mistakes_after_shift.trk:8:32: error: read on its own, this line: minutes in quotes, \"38\": a number field knows no quotes; remove them [Q202]\n"
       "mistakes_after_shift.trk:9:23: error: the file ends inside this record, after its second field: every record needs five fields; complete the record or delete it [Q404]\n"
       "mistakes_after_shift.trk:10:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"na_minutes.trk", 1,
       "na_minutes.trk:3:32: warning: minutes field \"n/a\" is no plain number: quilmar counts 0 minutes; write the minutes as a number [Q203]\n"
       "na_minutes.trk: quilmar will write the report: 3 doors, 4 runs, 76 minutes, from \"12-01-26\" to \"13-01-26\"\n"},
      {"negative_minutes.trk", 1,
       "negative_minutes.trk:4:32: warning: negative minutes -1392, as from a clock set back: quilmar adds them to the minutes of \"CHESS\", and the report shows the door with -1,366 minutes, 108.50 % of a total of -1,259; correct the record [Q206]\n"
       "negative_minutes.trk: quilmar will write the report: 4 doors, 6 runs, -1,259 minutes, from \"01-01-26\" to \"01-03-26\"\n"},
      {"nul_byte.trk", 1,
       "nul_byte.trk:2:19: warning: NUL byte: quilmar drops it from the door name; delete it [Q401]\n"
       "nul_byte.trk: quilmar will write the report: 3 doors, 4 runs, 113 minutes, from \"12-01-26\" to \"13-01-26\"\n"},
      // A NUL drops out of the minutes it stands in: quilmar reads "3x" and
      // "3.5", and so does the check.
      {"nul_discarded.trk", 0,
       "nul_discarded.trk:2:12: note: NUL byte in the second field, which quilmar reads and discards: nothing in the report changes [Q412]\n"
       "nul_discarded.trk: quilmar will write the report: 4 doors, 6 runs, 170 minutes, from \"01-01-26\" to \"01-03-26\"\n"},
      {"nul_in_minutes.trk", 1,
       "nul_in_minutes.trk:1:33: warning: minutes field \"3x\" is no plain number: quilmar counts 3 minutes; write the minutes as a number [Q203]\n"
       "nul_in_minutes.trk:1:34: warning: NUL byte: quilmar drops it from the minutes; delete it [Q401]\n"
       "nul_in_minutes.trk:2:33: note: minutes 3.5 are not whole: quilmar adds 4 to the door's minutes and 3 to the total [Q204]\n"
       "nul_in_minutes.trk:2:34: warning: NUL byte: quilmar drops it from the minutes; delete it [Q401]\n"
       "nul_in_minutes.trk: quilmar will write the report: 2 doors, 2 runs, 6 minutes, from \"12-01-26\" to \"12-01-26\"\n"},
      {"nul_padding.trk", 2,
       "nul_padding.trk:6:17: error: the record at 6:1 is cut here, and 3,901 NUL bytes fill the file from here to the end of the file (its last blocks zero-filled by a crash): quilmar reads them into the record, which the file cuts short; keep the complete records: head -c 179 [Q410]\n"
       "nul_padding.trk:6:3918: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"one_record.trk", 2,
       "one_record.trk:2:1: error: the file holds one record only: quilmar always reads a second one; add a record [Q404]\n"
       "one_record.trk:2:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"one_trailing_blank.trk", 2,
       "one_trailing_blank.trk:5:1: error: the file goes on after its last complete record with a blank line: it starts one more record, which the file cuts short; delete what follows the last record's line end [Q404]\n"
       "one_trailing_blank.trk:6:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"only_blank_lines.trk", 2,
       "only_blank_lines.trk:1:1: error: the file holds no record, only 4 blank lines; quilmar needs two records at least [Q404]\n"
       "only_blank_lines.trk:5:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"other_separator.trk", 2,
       "other_separator.trk:1:9: error: semicolons separate the fields of every line, and quilmar separates fields at commas only: it reads the fields of several lines as one record; save the file as CSV with ',' as the field delimiter, or, where no field holds a comma: tr ';' ',' [Q109]\n"
       "other_separator.trk:7:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"quote_in_quotes.trk", 2,
       "quote_in_quotes.trk:3:21: error: double quote inside the quoted door name: quilmar knows no quote inside quotes, doubled or not, ends the door name at this quote, \"The \", and reads the rest of the line as further fields; write the door name without its outer quotes, and its quotes stay: \"The \\\"Pit\\\" BBS\" [Q110]\n"
       "quote_in_quotes.trk:6:23: error: the file ends inside this record, after its second field: every record needs five fields; complete the record or delete it [Q404]\n"
       "quote_in_quotes.trk:7:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"quoted_minutes.trk", 2,
       "quoted_minutes.trk:1:33: error: minutes in quotes, \"26\": a number field knows no quotes, and quilmar counts 0 minutes; remove the quotes [Q202]\n"
       "quoted_minutes.trk:2:33: error: minutes in quotes, \"38\": a number field knows no quotes, and quilmar counts 0 minutes; remove the quotes [Q202]\n"
       "quoted_minutes.trk:3:32: error: minutes in quotes, \"37\": a number field knows no quotes, and quilmar counts 0 minutes; remove the quotes [Q202]\n"
       "quoted_minutes.trk:4:33: error: and 1 more minutes field in quotes [Q202]\n"
       "quoted_minutes.trk: error: the minutes add up to 0: quilmar writes the report's ten header lines and then fails on the first door's share of the minutes [Q406]\n"
       "quoted_minutes.trk:5:1: quilmar will end with error 6, \"Overflow\", while it writes the report\n"},
      {"short_line.trk", 2,
       "short_line.trk:2:26: error: only 4 fields on this line: quilmar takes the rest of the record from the next line; add the missing fields [Q104]\n"
       "short_line.trk:3:10: error: 2 records out of place from here to the end of the file: each starts inside a line, so quilmar takes its fields for other fields and the report does not say what the file says; mend the cause above [Q108]\n"
       "short_line.trk:4:10: error: the file ends inside this record, after its fourth field: every record needs five fields; complete the record or delete it [Q404]\n"
       "short_line.trk:5:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"sixth_field.trk", 2,
       "sixth_field.trk:2:35: error: sixth field \"extra\": a record has five, so quilmar reads it as the next record's date; remove it, or put the field that holds the comma in quotes [Q106]\n"
       "sixth_field.trk:2:36: error: 3 records out of place from here to the end of the file: each starts inside a line, so quilmar takes its fields for other fields and the report does not say what the file says; mend the cause above [Q108]\n"
       "sixth_field.trk:4:23: error: the file ends inside this record, after its second field: every record needs five fields; complete the record or delete it [Q404]\n"
       "sixth_field.trk:5:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"stray_cr.trk", 2,
       "stray_cr.trk:3:34: error: stray carriage return before the line end (CR CR LF, as in a file converted to CR LF twice): quilmar reads it as an empty date; 1 line of the file's 5 ends so; make the line ends CR LF: sed 's/\\r*$/\\r/' [Q101]\n"
       "stray_cr.trk:4:28: error: 2 records out of place from here to the end of the file: each starts inside a line, so quilmar takes its fields for other fields and the report does not say what the file says; mend the cause above [Q108]\n"
       "stray_cr.trk:5:22: error: the file ends inside this record, after its second field: every record needs five fields; complete the record or delete it [Q404]\n"
       "stray_cr.trk:6:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"thousands.trk", 2,
       "thousands.trk:5:31: error: thousands separator in the minutes \"1,234\": a number field knows no commas, so quilmar ends the minutes at this comma and reads the rest as the next record's date; write 1234 [Q105]\n"
       "thousands.trk:5:32: error: 2 records out of place from here to the end of the file: each starts inside a line, so quilmar takes its fields for other fields and the report does not say what the file says; mend the cause above [Q108]\n"
       "thousands.trk:6:28: error: the file ends inside this record, after its second field: every record needs five fields; complete the record or delete it [Q404]\n"
       "thousands.trk:7:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"total_overflow.trk", 2,
       "total_overflow.trk:5:32: error: these minutes, 1200000000, bring the total to 2,400,000,076, past the most quilmar can count, 2,147,483,647 either way, and it ends with error 6; minutes this large are a wrong record (a clock jump, a field of seconds): correct or delete it [Q205]\n"
       "total_overflow.trk:5:32: quilmar will end with error 6, \"Overflow\"\n"},
      {"twice_converted.trk", 2,
       "twice_converted.trk:1:36: error: stray carriage return before the line end (CR CR LF, as in a file converted to CR LF twice): quilmar reads it as an empty date; every one of the file's 4 lines ends so; make the line ends CR LF: sed 's/\\r*$/\\r/' [Q101]\n"
       "twice_converted.trk:2:28: error: 3 records out of place from here to line 4: each starts inside a line, so quilmar takes its fields for other fields and the report does not say what the file says; mend the cause above [Q108]\n"
       "twice_converted.trk: quilmar will write the report: 5 doors, 5 runs, 48 minutes, from \"12-01-26\" to \"10:30\"\n"},
      {"utf16.trk", 2,
       "utf16.trk:1:1: error: the file is UTF-16, big endian, without a byte order mark: two bytes a character, one of them NUL for the letters and digits of a tracking file, where quilmar reads one byte a character and drops the NULs, so that no field reads as written; convert the file to one byte a character: iconv -f UTF-16BE -t CP437 (in Notepad: Save As, with Encoding \"ANSI\") [Q407]\n"
       "utf16.trk:7:1: quilmar will end with error 62, \"Input past end of file\"\n"},
      {"utf8_mark.trk", 2,
       "utf8_mark.trk:1:1: error: UTF-8 byte order mark (EF BB BF) before the first record: quilmar takes its three bytes into the first date, and the report's header shows them to every caller, From \"\\xEF\\xBB\\xBF01-01-26\"; remove the mark: sed '1s/^\\xEF\\xBB\\xBF//' (in Notepad: Save As, with Encoding \"UTF-8\", not \"UTF-8 with BOM\") [Q408]\n"
       "utf8_mark.trk: quilmar will write the report: 4 doors, 6 runs, 170 minutes, from \"\\xEF\\xBB\\xBF01-01-26\" to \"01-03-26\"\n"},
      {"zero_total.trk", 2,
       "zero_total.trk:2:33: warning: negative minutes -10, as from a clock set back: quilmar adds them to the minutes of \"TRIVIA\"; correct the record [Q206]\n"
       "zero_total.trk: error: the minutes add up to 0: quilmar writes the report's ten header lines and then fails on the first door's share of the minutes [Q406]\n"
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

// A huge file gives a screenful: a repeated finding is shown three times
// and then counted, with its count grouped as every count is; the records
// an LF-only file puts out of place are one finding, after their cause.
TEST(CheckProgramTest, RepeatedFindingsAreCounted) {
  TempDir dir;
  std::string quoted, lineFeeds;
  for (int i = 0; i < 2000; ++i) quoted += "12-01-26,08:27,CHESS,Kate Moss,\"26\"\r\n";
  quoted += "12-01-26,08:27,CHESS,Kate Moss,1\r\n";
  for (int i = 0; i < 2000; ++i) lineFeeds += "12-01-26,08:27,CHESS,Kate Moss,26\n";
  writeFile(dir.file("quoted.trk"), quoted);
  writeFile(dir.file("lf.trk"), lineFeeds);
  RunOptions options;
  options.workDir = dir.path();
  const RunResult many = runQuilmarCheck({"quoted.trk"}, options);
  EXPECT_EQ(many.exitStatus, 2);
  EXPECT_NE(many.console.find("quoted.trk:4:32: error: and 1,997 more minutes fields in quotes [Q202]\n"
                              "quoted.trk: quilmar will write the report: 1 door, 2,001 runs, 1 minute, "),
            std::string::npos)
      << many.console;
  EXPECT_EQ(std::count(many.console.begin(), many.console.end(), '\n'), 5);

  const RunResult lf = runQuilmarCheck({"lf.trk"}, options);
  EXPECT_EQ(lf.exitStatus, 2);
  EXPECT_EQ(lf.console.rfind("lf.trk:1:34: error: line feed without a carriage return: ", 0), 0u)
      << lf.console;
  EXPECT_NE(lf.console.find("every one of the file's 2,000 lines ends so; make the line ends CR LF: "
                            "sed 's/\\r*$/\\r/' [Q102]\n"
                            "lf.trk:2:10: error: 1,999 records out of place from here to the end of the file: "),
            std::string::npos)
      << lf.console;
  EXPECT_EQ(std::count(lf.console.begin(), lf.console.end(), '\n'), 4) << lf.console;
}

// A first record whose date fills the text storage: its door name is
// stored, its date is not, and quilmar ends with error 14 before it counts
// a door. The check tells where the storage runs out, and nothing about
// that door name, although it is cut inside a character: only door names
// quilmar counted are looked at. (With
// a date 25 bytes shorter the record fits, and 14 bytes longer it fails
// before the name is stored.)
TEST(CheckProgramTest, NoFindingForADoorQuilmarNeverCounted) {
  TempDir dir;
  writeFile(dir.file("date_fills_storage.trk"),
            std::string(22126, '1') + ",08:27,Dragon's Caf\xC3\xA9,Kate Moss,26\r\n"
            "12-01-26,09:08,TRIVIA,Rita Bell,38\r\n");
  RunOptions options;
  options.workDir = dir.path();
  const RunResult result = runQuilmarCheck({"date_fills_storage.trk"}, options);
  EXPECT_EQ(result.console,
            "date_fills_storage.trk:1:22134: error: quilmar's text storage, 44,938 bytes, runs out "
            "here, and it ends with error 14: the 1 door name of the table hold 16 bytes of it, and "
            "what this record needs is more than is left beside them, the dates and the file names; "
            "the report shows 13 bytes of a name, so shorten the names, or report on the file in "
            "parts [Q411]\n"
            "date_fills_storage.trk:1:22134: quilmar will end with error 14, \"Out of string space\"\n");
  EXPECT_EQ(result.exitStatus, 2);
}

// The 1,001st door name ends quilmar with error 9, an error at that name;
// the check counts the distinct names of the whole file on past it, as
// quilmar reads the records, and the near-a-limit warning, which is for a
// file that stays under, is not given.
TEST(CheckProgramTest, TheDoorNamePastTheLimitIsCountedOn) {
  std::string bytes;
  for (int i = 1; i <= 1004; ++i)
    bytes += "12-01-26,08:27,DOOR " + std::to_string(i) + ",Kate Moss,26\r\n";
  for (int i = 1; i <= 20; ++i) bytes += "12-01-26,08:27,DOOR " + std::to_string(i) + ",Kate Moss,26\r\n";
  TempDir dir;
  writeFile(dir.file("doors.trk"), bytes);
  RunOptions options;
  options.workDir = dir.path();
  const RunResult result = runQuilmarCheck({"doors.trk"}, options);
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.console,
            "doors.trk:1001:16: error: door name \"DOOR 1001\" is the 1,001st distinct door name: "
            "quilmar holds 1,000 and ends with error 9, and the file holds 1,004 distinct door "
            "names; merge names that mean one door (Q301 to Q303 show them), or report on the file "
            "in parts [Q305]\n"
            "doors.trk:1001:16: quilmar will end with error 9, \"Subscript out of range\"\n");
}

// `text` with every "NAME:" at a line's start, and the JSON's "NAME",
// written as "FILE".
std::string withFileName(std::string text, const std::string& name) {
  for (const std::string& from : {"\n" + name + ":", "\"" + name + "\""}) {
    std::string to = "FILE";
    to.insert(to.begin(), from.front());
    to.push_back(from.back());
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
      text.replace(at, from.size(), to);
  }
  return text.starts_with(name + ":") ? "FILE" + text.substr(name.size()) : text;
}

// A pipe, a FIFO, /dev/stdin and "-" are read once, through one handle,
// and give the findings and the status of the same bytes in a regular file
// (which the check reads in pieces, while a pipe is read in one pass): on
// the example and on a file of several megabytes with findings spread over
// it, in text and in JSON.
TEST(CheckProgramTest, APipeAFifoAndStandardInputAreCheckedAsTheRegularFile) {
  TempDir dir;
  std::mt19937 random(29);
  const std::string spread = test_support::trackingFile(
      random, {.records = 250000, .doors = 40, .oddPerMille = 1, .surprisePerMille = 2});
  ASSERT_GT(spread.size(), 5'000'000u);
  const std::string check = QUILMAR_CHECK_BINARY;
  for (const std::string& bytes : {readFile(std::string(QUILMAR_EXAMPLES) + "/doors.trk"), spread}) {
    writeFile(dir.file("TRACK.TRK"), bytes);
    for (const char* format : {"--format=text", "--format=json"}) {
      RunOptions options;
      options.workDir = dir.path();
      const RunResult regular = runQuilmarCheck({format, "TRACK.TRK"}, options);
      ASSERT_NE(regular.exitStatus, 3) << regular.standardError;
      const std::string expected = withFileName(regular.console, "TRACK.TRK");
      const struct {
        const char* how;
        std::string command;
        std::string name;
        bool fromFile;
      } kWays[] = {
          {"a pipe to /dev/stdin", "cat TRACK.TRK | '" + check + "' " + format + " /dev/stdin", "/dev/stdin", false},
          {"a pipe to -", "cat TRACK.TRK | '" + check + "' " + format + " -", "-", false},
          {"a FIFO", "rm -f FIFO.TRK; mkfifo FIFO.TRK && { cat TRACK.TRK > FIFO.TRK & '" + check + "' " +
                         format + " FIFO.TRK; }", "FIFO.TRK", false},
          {"standard input from the file, as -", "'" + check + "' " + format + " -", "-", true},
      };
      for (const auto& way : kWays) {
        SCOPED_TRACE(std::string(way.how) + ", " + format + ", " + std::to_string(bytes.size()) + " bytes");
        RunOptions shell = options;
        shell.program = "/bin/sh";
        shell.timeLimitSeconds = 60;
        if (way.fromFile) shell.standardInput = dir.file("TRACK.TRK");
        const RunResult run = runQuilmar({"-c", way.command}, shell);
        EXPECT_EQ(run.exitStatus, regular.exitStatus);
        EXPECT_EQ(run.standardError, "");
        EXPECT_EQ(withFileName(run.console, way.name), expected);
      }
    }
  }
}

// Writes usual records, a few with minutes that are not whole, to `path`
// until it holds `bytes`.
void writeUsualRecords(const std::string& path, size_t bytes) {
  std::string block;
  for (int r = 0; block.size() < (1 << 20); ++r)
    block += "01-02-26,00:" + std::to_string(10 + r % 50) + ",DOOR " + std::to_string(r % 9) +
             ",Sam Ruiz," + std::to_string(r % 60) + (r % 997 == 0 ? ".5" : "") + "\r\n";
  FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  for (size_t written = 0; written < bytes; written += block.size())
    ASSERT_EQ(std::fwrite(block.data(), 1, block.size(), out), block.size());
  std::fclose(out);
}

// The check holds what it holds however long the file is: checked in
// pieces on every processor (a regular file), or read once through a pipe,
// a file four times as long takes no more memory, give or take a few
// blocks. A run's peak also counts what this process held when it forked
// the run, so the two runs are measured one right after the other.
TEST(CheckProgramTest, ALongerFileTakesNoMoreMemory) {
  TempDir dir;
  writeUsualRecords(dir.file("SHORT.TRK"), 16 << 20);
  writeUsualRecords(dir.file("LONG.TRK"), 64 << 20);
  const std::string check = QUILMAR_CHECK_BINARY;
  constexpr long kAllowanceKilobytes = 8 * 1024;
  for (const bool pipe : {false, true}) {
    long peak[2];
    int n = 0;
    for (const char* name : {"SHORT.TRK", "LONG.TRK"}) {
      RunOptions options;
      options.workDir = dir.path();
      options.timeLimitSeconds = 120;
      RunResult run;
      if (pipe) {
        options.program = "/bin/sh";
        run = runQuilmar({"-c", std::string("cat ") + name + " | '" + check + "' -"}, options);
      } else {
        run = runQuilmarCheck({name}, options);
      }
      EXPECT_EQ(run.exitStatus, 0) << name << (pipe ? " through a pipe" : "") << run.standardError;
      peak[n++] = run.peakResidentKilobytes;
    }
    EXPECT_LE(peak[1], peak[0] + kAllowanceKilobytes) << (pipe ? "through a pipe" : "in pieces");
    std::printf("[ measure  ] quilmar-check %s: 16 MB peak %ld kB, 64 MB peak %ld kB\n",
                pipe ? "through a pipe" : "in pieces", peak[0], peak[1]);
  }
}

// The check holds the file through the reader's one handle, its window
// and its pieces' windows included: with no descriptor to spare beyond
// the two that opening the file takes (the folder the lookup holds, and
// the file) it says what it says with many (the pieces' threads, which
// need handles of their own, give way to one pass). A second open would
// need two more while the first is held.
TEST(CheckProgramTest, TheFileIsReadThroughOneHandle) {
  TempDir dir;
  std::mt19937 random(30);
  std::vector<std::string> files = {readFile(std::string(QUILMAR_EXAMPLES) + "/doors.trk")};
#if !defined(__SANITIZE_ADDRESS__)
  // The sanitizers' runtime needs descriptors of its own, to tell readable
  // memory (through a pipe), and the pieces' threads take every one there
  // is: a file checked in pieces is left out under them.
  files.push_back(
      test_support::trackingFile(random, {.records = 40000, .oddPerMille = 2, .surprisePerMille = 2}));
#endif
  for (const std::string& bytes : files) {
    writeFile(dir.file("TRACK.TRK"), bytes);
    RunOptions options;
    options.workDir = dir.path();
    const RunResult many = runQuilmarCheck({"TRACK.TRK"}, options);
    options.openFileLimit = 32;
    options.faults = {kNoDescriptorLeft, "QUILMAR_TEST_DESCRIPTORS_LEFT=2"};
    const RunResult one = runQuilmarCheck({"TRACK.TRK"}, options);
    EXPECT_EQ(one.standardError, "");
    EXPECT_EQ(one.console, many.console);
    EXPECT_EQ(one.exitStatus, many.exitStatus);
  }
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
      {{"--format=xml", "a"},
       "quilmar-check: invalid argument 'xml' for '--format' (text or json)\n" + kTryHelp},
      {{"missing.trk"}, "quilmar-check: missing.trk: the file cannot be opened: File not found\n"},
      {{"missing\x1b]2;x\x07.trk"},
       "quilmar-check: missing\\x1B]2;x\\x07.trk: the file cannot be opened: File not found\n"},
  };
  for (const auto& c : refused) {
    const RunResult result = runQuilmarCheck(c.arguments);
    EXPECT_EQ(result.standardError, c.output);
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.console, "");
  }
}

TEST(CheckProgramTest, NoDescriptorLeftIsSaidAsTooManyOpenFiles) {
  TempDir dir;
  writeFile(dir.file("doors.trk"), "a,b,c,d,1\r\na,b,c,d,2\r\n");
  RunOptions options;
  options.workDir = dir.path();
  options.openFileLimit = 16;
  options.faults = {kNoDescriptorLeft};
  for (const char* typed : {"doors.trk", "DOORS.TRK"}) {
    const RunResult result = runQuilmarCheck({typed}, options);
    EXPECT_EQ(result.standardError, std::string("quilmar-check: ") + typed +
                                        ": the file cannot be opened: too many open files\n");
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.console, "");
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
  EXPECT_EQ(result.standardError,
            "quilmar-check: locked.trk: the file cannot be opened: Path/File access error\n");
  EXPECT_EQ(result.console, "");
  EXPECT_EQ(result.exitStatus, 3);
}

// Where the first byte of `text` that a terminal would act on stands: a
// control byte other than the line feed, DEL, a C1 control written as
// UTF-8, or a byte of no well-formed UTF-8 character; npos for none.
size_t firstUnsafeByte(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return i;
      ++i;
      continue;
    }
    const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return i;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return i;
    if (byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return i;
    i += length;
  }
  return std::string_view::npos;
}

// ESC, BEL, an OSC that writes the clipboard and one that sets the title,
// a C1 CSI written as UTF-8, a lone C1 byte and a byte of no character, in
// every field that reaches a message: the dates the verdict names, door
// names alike or cut by the report, minutes in quotes, no number or cut
// at a blank, a comma in a name, a sixth field, the lines read on their
// own after it, and the file's name. None reaches standard output as it
// is, in any form of output.
TEST(CheckProgramTest, EscapeSequencesFromTheFileNeverReachTheTerminal) {
  const std::string e = "\x1b]52;c;cm0gLXJmIH4K\x07\x1b]2;PWNED\x07\xc2\x9b" "2J\x9d\xff";
  const std::vector<std::string> files = {
      // Quilmar writes a report of this one.
      e + "12-01-26,08:27,Chess" + e + ",Kate" + e + ",\"" + e + "\"\r\n"
      "12-01-26,08:27,CHESS" + e + ",Kate,n/a" + e + "\r\n"
      "12-01-26,08:27,\" Chess" + e + "\",Kate,2.5\r\n"
      "12-01-26,08:27," + e + "Red,Kate,3\r\n"
      "12-01-26,08:27," + e + "Green,Kate,4\r\n"
      "12-01-26,08:27,abcdefghijkl\xc3\xa9" + e + ",Kate,5\r\n"
      "13-01-26" + e + ",08:27,MAIL,Kate,6\r\n",
      // Records out of place, and the lines read on their own.
      "12-01-26,08:27,STOCKS,Kate,26\r\n"
      "12-01-26,08:27,LEGEND" + e + ", THE,Ann Ward,31\r\n"
      "12-01-26,08:27,CHESS,Kate,\"" + e + "\"\r\n"
      "12-01-26,08:27,CHESS,Kate,n/a" + e + "\r\n"
      "12-01-26,08:27,CHESS,Kate,12,extra" + e + "\r\n"
      "12-01-26,08:27,CHESS,Kate" + e + ", Ann,12\r\n",
      // Minutes cut at a blank, and a sixth field.
      "12-01-26,08:27,STOCKS,Kate,26 " + e + "\r\n12-01-26,08:27,CHESS,Kate,2\r\n",
      "12-01-26,08:27,STOCKS,Kate,26,x" + e + "\r\n12-01-26,08:27,CHESS,Kate,2\r\n",
  };
  TempDir dir;
  RunOptions options;
  options.workDir = dir.path();
  int number = 0;
  for (const std::string& bytes : files) {
    const std::string name = "f" + std::to_string(number++) + "\x1b\x07\xc2\x9b.trk";
    writeFile(dir.file(name), bytes);
    for (const std::vector<std::string>& extra : {std::vector<std::string>{},
                                                  std::vector<std::string>{"-q"},
                                                  std::vector<std::string>{"--format=json"}}) {
      std::vector<std::string> arguments = extra;
      arguments.push_back(name);
      const RunResult result = runQuilmarCheck(arguments, options);
      const size_t unsafe = firstUnsafeByte(result.console);
      EXPECT_EQ(unsafe, std::string_view::npos)
          << name << " " << (extra.empty() ? "" : extra[0]) << ": "
          << result.console.substr(0, unsafe == std::string_view::npos ? 0 : unsafe + 1);
      const bool json = !extra.empty() && extra[0] == "--format=json";
      std::string escapedName = "f";
      escapedName += std::to_string(number - 1);
      escapedName += json ? "\\\\x1B\\\\x07\\\\xC2\\\\x9B.trk" : "\\x1B\\x07\\xC2\\x9B.trk";
      EXPECT_NE(result.console.find(escapedName), std::string::npos) << result.console;
    }
    const RunResult shown = runQuilmarCheck({name}, options);
    EXPECT_NE(shown.console.find("\\x1B]52;c;cm0gLXJmIH4K\\x07\\x1B]2;PWNED\\x07\\xC2\\x9B2J\\x9D\\xFF"),
              std::string::npos)
        << shown.console;
  }
}

// Characters that would turn a line around (U+202E, U+2066), hide where
// a text ends (U+200B, U+FEFF) or break the line (U+2028), in door names
// and dates, are spelled out byte by byte in the text and in the JSON
// (whose strings hold the same escaped texts), and a date of 41 bytes is
// quoted to its 40th byte.
TEST(CheckProgramTest, InvisibleAndDirectionCharactersAreSpelledOut) {
  TempDir dir;
  const std::string longDate = "13-01-26/" + std::string(32, '9');
  const std::string door = "\xE2\x80\xAE\xEF\xBB\xBF\xE2\x80\x8B";  // U+202E U+FEFF U+200B
  const std::string doorShown = "\\xE2\\x80\\xAE\\xEF\\xBB\\xBF\\xE2\\x80\\x8B";
  writeFile(dir.file("hidden.trk"),
            "12-01-26\xE2\x81\xA6\xE2\x80\xA8,08:27,CHS" + door + ",Kate,26\r\n"  // U+2066 U+2028
            "12-01-26,08:30,chs" + door + ",Kate,5\r\n" +
            longDate + ",08:31,MAIL,Kate,1\r\n");
  RunOptions options;
  options.workDir = dir.path();
  const RunResult text = runQuilmarCheck({"hidden.trk"}, options);
  EXPECT_EQ(text.console,
            "hidden.trk:2:16: warning: door name \"chs" + doorShown + "\" and \"CHS" + doorShown +
                "\" (at 1:22) differ only in case: quilmar counts two doors; write them alike [Q301]\n"
                "hidden.trk: quilmar will write the report: 3 doors, 3 runs, 32 minutes, from "
                "\"12-01-26\\xE2\\x81\\xA6\\xE2\\x80\\xA8\" to \"" + longDate.substr(0, 40) + "...\"\n");
  EXPECT_EQ(text.exitStatus, 1);
  // JSON's strings carry the same escaped texts, their backslashes doubled.
  const RunResult json = runQuilmarCheck({"--format=json", "hidden.trk"}, options);
  std::string doorInJson;
  for (const char c : doorShown) doorInJson += c == '\\' ? "\\\\" : std::string(1, c);
  EXPECT_NE(json.console.find("\"message\": \"door name \\\"chs" + doorInJson + "\\\" and "),
            std::string::npos)
      << json.console;
  EXPECT_NE(json.console.find("\"from\": \"12-01-26\\\\xE2\\\\x81\\\\xA6\\\\xE2\\\\x80\\\\xA8\", \"to\": \"" +
                              longDate + "\""),
            std::string::npos)
      << json.console;
  for (const RunResult* result : {&text, &json})
    for (const char* hidden : {"\xE2\x80\xAE", "\xE2\x81\xA6", "\xE2\x80\x8B", "\xEF\xBB\xBF", "\xE2\x80\xA8"})
      EXPECT_EQ(result->console.find(hidden), std::string::npos) << result->console;
}

// Exit statuses by severity: notes alone leave 0 (the example's half
// minutes), warnings 1, errors 2 even where quilmar writes a report (a
// file converted twice, whose report names doors 09:00 and 33).
TEST(CheckProgramTest, TheStatusFollowsTheGravestFinding) {
  RunOptions options;
  options.workDir = QUILMAR_EXAMPLES;
  const RunResult example = runQuilmarCheck({"doors.trk"}, options);
  EXPECT_EQ(example.exitStatus, 0) << example.console;
  EXPECT_NE(example.console.find(": note: "), std::string::npos);

  TempDir dir;
  writeFile(dir.file("twice.trk"), readFile(kCheckFixtures + "/twice_converted.trk"));
  options.workDir = dir.path();
  EXPECT_EQ(runQuilmar({"twice.trk", "report.txt"}, options).exitStatus, 0);
  EXPECT_NE(readFile(dir.file("report.txt")).find("to 10:30"), std::string::npos);
  const RunResult twiceChecked = runQuilmarCheck({"twice.trk"}, options);
  EXPECT_EQ(twiceChecked.exitStatus, 2);
  EXPECT_EQ(twiceChecked.console.rfind("twice.trk:1:36: error: stray carriage return before the line end", 0), 0u)
      << twiceChecked.console;
}

// -q leaves out the notes alone: a file with warnings and no error still
// says why its status is 1; --format=json gives one document with every
// line the text shows.
TEST(CheckProgramTest, QuietAndJson) {
  TempDir dir;
  writeFile(dir.file("mixed.trk"),
            "12-01-26,08:27,CHESS,Kate Moss,26\r\n12-01-26,09:08,TRIVIA,Rita Bell,2.5\r\n"
            "12-01-26,09:59,CHESS,Rita Bell,n/a\r\n13-01-26,10:30,TRIVIA,Kate Moss,12\r\n");
  RunOptions options;
  options.workDir = dir.path();
  const RunResult quiet = runQuilmarCheck({"--quiet", "mixed.trk"}, options);
  const RunResult full = runQuilmarCheck({"mixed.trk"}, options);
  EXPECT_EQ(quiet.exitStatus, 1);
  EXPECT_NE(full.console.find(": note: "), std::string::npos) << full.console;
  EXPECT_NE(full.console.find(": warning: "), std::string::npos) << full.console;
  std::string withoutNotes;
  size_t from = 0;
  for (size_t end; (end = full.console.find('\n', from)) != std::string::npos; from = end + 1) {
    const std::string line = full.console.substr(from, end + 1 - from);
    if (line.find(": note: ") == std::string::npos) withoutNotes += line;
  }
  EXPECT_EQ(quiet.console, withoutNotes);
  EXPECT_EQ(runQuilmarCheck({"-q", "mixed.trk"}, options).console, withoutNotes);

  options.workDir = kCheckFixtures;
  const RunResult json = runQuilmarCheck({"--format=json", "na_minutes.trk"}, options);
  EXPECT_EQ(json.exitStatus, 1);
  EXPECT_EQ(json.console,
            "{\n"
            "  \"file\": \"na_minutes.trk\",\n"
            "  \"findings\": [\n"
            "    {\"file\": \"na_minutes.trk\", \"line\": 3, \"column\": 32, \"severity\": \"warning\", "
            "\"code\": \"Q203\", \"message\": \"minutes field \\\"n/a\\\" is no plain number: quilmar "
            "counts 0 minutes; write the minutes as a number\"}\n"
            "  ],\n"
            "  \"verdict\": {\"writesReport\": true, \"doors\": 3, \"runs\": 4, \"minutes\": 76, "
            "\"from\": \"12-01-26\", \"to\": \"13-01-26\", \"message\": \"quilmar will write the "
            "report: 3 doors, 4 runs, 76 minutes, from \\\"12-01-26\\\" to \\\"13-01-26\\\"\"},\n"
            "  \"status\": 1\n"
            "}\n");
}

// Output that cannot be written is a failure, said on standard error in
// one line, with status 3, for the findings, the JSON and --help alike: on
// a full device, and on an output that takes nothing (write() returning 0,
// which no file here does by itself: the fault library makes it), where
// the check must not write for ever.
TEST(CheckProgramTest, LostOutputIsAFailure) {
  RunOptions full;
  full.standardOutput = "/dev/full";
  RunOptions takingNothing;
  takingNothing.timeLimitSeconds = 60;
  takingNothing.faults = {"QUILMAR_TEST_WRITE_NOTHING_TO_FD=1"};
  const struct {
    RunOptions options;
    std::string reason;
  } outputs[] = {{full, "No space left on device"}, {takingNothing, "a write took no bytes"}};
  for (const auto& output : outputs) {
    RunOptions options = output.options;
    options.workDir = kCheckFixtures;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"clean.trk"}, std::vector<std::string>{"lf_only.trk"},
          std::vector<std::string>{"--format=json", "clean.trk"},
          std::vector<std::string>{"--help"}, std::vector<std::string>{"--version"}}) {
      const RunResult result = runQuilmarCheck(arguments, options);
      EXPECT_EQ(result.exitStatus, 3) << arguments.back();
      EXPECT_EQ(result.standardError, "quilmar-check: standard output: " + output.reason + "\n")
          << arguments.back();
    }
  }
}

// quilmar-check opens the name it is given; a name quilmar cannot be given
// is an error that says why, and the closing line says what quilmar does
// with it, which is what quilmar does.
TEST(CheckProgramTest, NamesQuilmarCannotBeGiven) {
  TempDir dir;
  ::mkdir(dir.file("board logs").c_str(), 0755);
  const std::string records = readFile(kCheckFixtures + "/clean.trk");
  writeFile(dir.file("board logs/doors.trk"), records);
  writeFile(dir.file("a+b.trk"), records);
  writeFile(dir.file("clean.trk"), records);
  RunOptions options;
  options.workDir = dir.path();
  const std::string renamed =
      "; with the names mended, quilmar will write the report: 3 doors, 4 runs, 113 minutes, "
      "from \"12-01-26\" to \"13-01-26\"\n";
  const struct {
    std::vector<std::string> arguments;
    std::string output;
    int quilmarStatus;
  } cases[] = {
      {{"board logs/doors.trk"},
       "board logs/doors.trk: error: quilmar cannot be given the tracking file's name \"board "
       "logs/doors.trk\": a blank ends a word on quilmar's command line; rename the file [Q501]\n"
       "board logs/doors.trk: quilmar will end with error 53, \"File not found\", as it takes "
       "\"BOARD\" for the tracking file" + renamed,
       53},
      {{"a+b.trk"},
       "a+b.trk: error: quilmar cannot be given the tracking file's name \"a+b.trk\": quilmar's "
       "file names hold no '+'; rename the file [Q501]\n"
       "a+b.trk: quilmar will end with error 64, \"Bad file name\", as it takes \"A+B.TRK\" for "
       "the tracking file" + renamed,
       64},
      {{"clean.trk", "my report.txt"},
       "clean.trk: error: quilmar cannot be given the report's name \"my report.txt\": a blank "
       "ends a word on quilmar's command line; choose another name [Q501]\n"
       "clean.trk: quilmar will read this file and write its report to \"MY\"" + renamed,
       0},
  };
  for (const auto& c : cases) {
    const RunResult result = runQuilmarCheck(c.arguments, options);
    EXPECT_EQ(result.console, c.output);
    EXPECT_EQ(result.exitStatus, 2);
    std::vector<std::string> quilmarArguments = c.arguments;
    if (quilmarArguments.size() == 1) quilmarArguments.push_back("report.txt");
    EXPECT_EQ(runQuilmar(quilmarArguments, options).exitStatus, c.quilmarStatus);
  }
}

}  // namespace
}  // namespace quilmar::testing
