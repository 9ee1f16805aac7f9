// quilmar and quilmar-check on tracking files as real boards make them: the
// files of tests/fixtures/check/boards/ (written by
// tests/gen_board_fixtures.py, described in the README.md there) and the
// large kinds made here from their recipes. For every file, what quilmar
// does (its status, and for a report its door count, totals and dates) is
// recorded below as it was captured by running quilmar; the check's
// closing line must say the same. Apart from that, the first finding a
// sysop needs for each file (its code, severity and place, and words its
// message must hold) is recorded too, and the check is held to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "check_runner.h"
#include "program_runner.h"
#include "testing/report_door_lines.h"

namespace quilmar::testing {
namespace {

const std::string kBoards = std::string(QUILMAR_FIXTURES) + "/check/boards";

// --- the large kinds, made from their recipes ------------------------------

// `count` lines, the `i`th made by `line(i)` and ended by `lineEnd`.
std::string linesOf(int count, const std::function<std::string(int)>& line,
                    const std::string& lineEnd = "\r\n") {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += line(i) + lineEnd;
  return bytes;
}

std::string numbered(const char* format, int number) {
  char text[200];
  std::snprintf(text, sizeof text, format, number);
  return text;
}

// A door tracker's record of the run of door `door`, the `i`th of the log.
std::string runOf(int i, const std::string& door) {
  return numbered("01-%02d-26,", 1 + i % 28) + numbered("%02d:", 8 + i % 12) +
         numbered("%02d,", i % 60) + door + ",Kate Moss," + std::to_string(1 + i % 50);
}

// One run of each of `doors` doors, each named `DOOR 0001` and on.
std::string doorsFile(int doors) {
  return linesOf(doors, [](int i) { return runOf(i, numbered("DOOR %04d", i + 1)); });
}

// 687 names that the report's 13-byte column shows alike.
std::string namesAlikeFile() {
  return linesOf(687, [](int i) { return runOf(i, numbered("Legend of the Red Dragon %03d", i + 1)); });
}

// Door names that a tracker wrote as the door's whole command line, 69
// bytes each and each new, until the text storage runs out (at the 614th
// record, long before 1,000 doors).
std::string storageFile() {
  return linesOf(900, [](int i) {
    return runOf(i, numbered("GAME%04d C:\\BBS\\DOORS\\", i + 1) +
                        numbered("GAME%04d\\START.BAT /N1 /D:C:\\BBS\\NODE1\\DOOR.SYS", i + 1));
  });
}

// A long log converted to CR LF twice: every one of 40,000 lines ends CR CR
// LF, past the size from which the check reads in pieces.
std::string crCrLfFile() {
  return linesOf(40000, [](int i) { return runOf(i, i % 3 ? "CHESS" : "TRIVIA"); }, "\r\r\n");
}

// A long log saved as Notepad's "Unicode": UTF-16 LE after its byte order
// mark, read in pieces.
std::string utf16File() {
  const std::string text = linesOf(20000, [](int i) { return runOf(i, i % 3 ? "CHESS" : "TRIVIA"); });
  std::string bytes = "\xFF\xFE";
  for (const char c : text) bytes += std::string{c, '\0'};
  return bytes;
}

struct Recipe {
  std::string name;
  std::function<std::string()> make;
};

const std::vector<Recipe>& recipes() {
  static const std::vector<Recipe> made = {
      {"doors_1000.trk", [] { return doorsFile(1000); }},
      {"doors_1001.trk", [] { return doorsFile(1001); }},
      {"names_alike_687.trk", namesAlikeFile},
      {"storage_full.trk", storageFile},
      {"cr_cr_lf_long.trk", crCrLfFile},
      {"utf16le_bom_long.trk", utf16File},
  };
  return made;
}

// The bytes of board file `name`: the fixture, or made by its recipe.
std::string boardBytes(const std::string& name) {
  for (const Recipe& recipe : recipes())
    if (recipe.name == name) return recipe.make();
  return readFile(kBoards + "/" + name);
}

// --- what quilmar does -------------------------------------------------------

struct QuilmarOutcome {
  std::string file;
  int status;
  // For status 0, the report: its door lines, total runs and minutes, and
  // its date line's dates.
  long doors = 0, runs = 0, minutes = 0;
  std::string dates = {};
};

// As captured by running quilmar on each file.
const std::vector<QuilmarOutcome>& outcomes() {
  static const std::vector<QuilmarOutcome> cases = {
      {"bare_quotes.trk", 62},
      {"blank_lines_only.trk", 62},
      {"clean.trk", 0, 4, 6, 170, "01-01-26 to 01-03-26"},
      {"cr_cr_lf.trk", 62},
      {"door_sum_overflow.trk", 6},
      {"doubled_quotes.trk", 62},
      {"header_columns.trk", 0, 5, 7, 170, "Column1 to 01-03-26"},
      {"header_row.trk", 0, 5, 7, 170, "Date to 01-03-26"},
      {"header_upper_quoted.trk", 0, 5, 7, 170, "DATE to 01-03-26"},
      {"header_words.trk", 62},
      {"joined_plain.trk", 62},
      {"joined_quoted.trk", 62},
      {"lf_only.trk", 62},
      {"mac_cr.trk", 0, 4, 6, 170, "01-01-26 to 01-03-26"},
      {"minutes_ambiguous.trk", 62},
      {"minutes_ambiguous_quoted.trk", 62},
      {"minutes_decimal_comma.trk", 62},
      {"minutes_decimal_comma_quoted.trk", 62},
      {"minutes_thousands.trk", 62},
      {"minutes_thousands_quoted.trk", 62},
      {"mixed_lf_crlf.trk", 62},
      {"negative_minutes.trk", 0, 4, 6, -1259, "01-01-26 to 01-03-26"},
      {"nul_after_cut.trk", 62},
      {"nul_padding.trk", 62},
      {"nul_second_field.trk", 0, 4, 6, 170, "01-01-26 to 01-03-26"},
      {"power_loss_cut.trk", 62},
      {"semicolons.trk", 62},
      {"spreadsheet_all_quoted.trk", 6},
      {"spreadsheet_text_quoted.trk", 0, 4, 6, 170, "01-01-26 to 01-03-26"},
      {"tabs.trk", 62},
      {"total_overflow.trk", 6},
      {"trailing_blank_line.trk", 62},
      {"utf16be.trk", 62},
      {"utf16be_bom.trk", 62},
      {"utf16le.trk", 62},
      {"utf16le_bom.trk", 62},
      {"utf8_bom.trk", 0, 4, 6, 170, "\xEF\xBB\xBF" "01-01-26 to 01-03-26"},
      {"utf8_bom_quoted.trk", 0, 4, 6, 170, "\xEF\xBB\xBF\"01-01-26\" to 01-03-26"},
      // Made from their recipes.
      {"doors_1000.trk", 0, 1000, 1000, 25500, "01-01-26 to 01-20-26"},
      {"doors_1001.trk", 9},
      {"names_alike_687.trk", 0, 687, 687, 17278, "01-01-26 to 01-15-26"},
      {"storage_full.trk", 14},
      {"cr_cr_lf_long.trk", 0, 44, 50000, 399996, "01-01-26 to 11:39"},
      {"utf16le_bom_long.trk", 62},
  };
  return cases;
}

// "1,234 doors": a count as the check writes it.
std::string counted(long number, const char* one, const char* many) {
  const std::string digits = std::to_string(number < 0 ? -number : number);
  std::string text = number < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text + " " + (number == 1 || number == -1 ? one : many);
}

// The outcome as the README's "quilmar" column writes it.
std::string outcomeText(const QuilmarOutcome& outcome) {
  if (outcome.status != 0) return "status " + std::to_string(outcome.status);
  return "status 0: " + counted(outcome.doors, "door", "doors") + ", " +
         counted(outcome.runs, "run", "runs") + ", " + counted(outcome.minutes, "minute", "minutes");
}

// The run of both programs on one file, in a folder of its own: quilmar's
// command line splits at blanks, and the checkout's path may hold some.
struct BoardRun {
  TempDir dir;
  RunResult quilmar;
  RunResult check;
  std::string report;
  explicit BoardRun(const std::string& name) {
    writeFile(dir.file(name), boardBytes(name));
    RunOptions options;
    options.workDir = dir.path();
    quilmar = runQuilmar({name, "REPORT.TXT"}, options);
    if (fileExists(dir.file("REPORT.TXT"))) report = readFile(dir.file("REPORT.TXT"));
    check = runQuilmarCheck({name, "REPORT.TXT"}, options);
  }
};

// The last line of `text`, without its line feed.
std::string lastLine(const std::string& text) {
  const std::string lines = text.substr(0, text.size() - (text.ends_with('\n') ? 1 : 0));
  return lines.substr(lines.rfind('\n') == std::string::npos ? 0 : lines.rfind('\n') + 1);
}

// The number after `label` in the report.
long reportNumber(const std::string& report, const std::string& label) {
  const size_t at = report.rfind(label);
  return at == std::string::npos ? -1 : std::stol(report.substr(at + label.size()));
}

void PrintTo(const QuilmarOutcome& outcome, std::ostream* out) { *out << outcome.file; }

class BoardOutcome : public ::testing::TestWithParam<QuilmarOutcome> {};

// quilmar does what is recorded, and the check's closing line and status
// say so.
TEST_P(BoardOutcome, TheVerdictIsWhatQuilmarDoes) {
  const QuilmarOutcome& expected = GetParam();
  const BoardRun run(expected.file);
  ASSERT_EQ(run.quilmar.exitStatus, expected.status) << run.quilmar.console;
  const std::string closing = lastLine(run.check.console);
  if (expected.status == 0) {
    EXPECT_EQ(test_support::doorLines(run.report), expected.doors);
    EXPECT_EQ(reportNumber(run.report, "Total Runs of All Doors = "), expected.runs);
    EXPECT_EQ(reportNumber(run.report, "Total Time in All Doors = "), expected.minutes);
    EXPECT_NE(run.report.find("From " + expected.dates + "\r\n"), std::string::npos) << run.report;
    EXPECT_NE(closing.find(": quilmar will write the report: " + counted(expected.doors, "door", "doors") +
                           ", " + counted(expected.runs, "run", "runs") + ", " +
                           counted(expected.minutes, "minute", "minutes") + ", from "),
              std::string::npos)
        << closing;
    EXPECT_LE(run.check.exitStatus, 2);
  } else {
    EXPECT_NE(closing.find(": quilmar will end with error " + std::to_string(expected.status) + ", "),
              std::string::npos)
        << closing;
    EXPECT_EQ(run.check.exitStatus, 2);
  }
  EXPECT_EQ(run.check.standardError, "");
}

std::string testName(const std::string& file) {
  std::string name = file.substr(0, file.rfind('.'));
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardOutcome, ::testing::ValuesIn(outcomes()),
                         [](const auto& info) { return testName(info.param.file); });

// --- what the sysop needs to hear first ----------------------------------------

struct FirstFinding {
  std::string file;
  /// The code, "" for none: the closing line comes first.
  std::string code;
  std::string severity = {};
  /// 0 and 0 for the file as a whole.
  unsigned line = 0, column = 0;
  /// Words the finding's message must hold besides: the value a fix
  /// writes, a true count.
  std::vector<std::string> says = {};
};

const std::vector<FirstFinding>& firstFindings() {
  static const std::vector<FirstFinding> cases = {
      {"bare_quotes.trk", "Q110", "error", 3, 21},
      {"blank_lines_only.trk", "Q404", "error", 1, 1, {"no record"}},
      {"clean.trk", ""},
      {"cr_cr_lf.trk", "Q101", "error", 1, 35},
      {"door_sum_overflow.trk", "Q205", "error", 5, 30, {"2,400,000,000"}},
      {"doubled_quotes.trk", "Q110", "error", 3, 21},
      {"header_columns.trk", "Q409", "error", 1, 1},
      {"header_row.trk", "Q409", "error", 1, 1},
      {"header_upper_quoted.trk", "Q409", "error", 1, 1},
      {"header_words.trk", "Q409", "error", 1, 1},
      {"joined_plain.trk", "Q111", "error", 6, 35},
      {"joined_quoted.trk", "Q111", "error", 6, 43},
      {"lf_only.trk", "Q102", "error", 1, 34},
      {"mac_cr.trk", ""},
      {"minutes_ambiguous.trk", "Q105", "error", 5, 31, {"1250", "1.25"}},
      {"minutes_ambiguous_quoted.trk", "Q105", "error", 5, 32, {"1250", "1.25"}},
      {"minutes_decimal_comma.trk", "Q105", "error", 2, 35, {"38.5"}},
      {"minutes_decimal_comma_quoted.trk", "Q105", "error", 2, 36, {"38.5"}},
      {"minutes_thousands.trk", "Q105", "error", 5, 31, {"1234"}},
      {"minutes_thousands_quoted.trk", "Q105", "error", 5, 32, {"1234"}},
      {"mixed_lf_crlf.trk", "Q102", "error", 4, 34},
      {"negative_minutes.trk", "Q206", "warning", 4, 32},
      {"nul_after_cut.trk", "Q410", "error", 6, 17},
      {"nul_padding.trk", "Q410", "error", 7, 1, {"4,096"}},
      {"nul_second_field.trk", "Q412", "note", 2, 12},
      {"power_loss_cut.trk", "Q404", "error", 6, 1},
      {"semicolons.trk", "Q109", "error", 1, 9},
      {"spreadsheet_all_quoted.trk", "Q202", "error", 1, 40},
      {"spreadsheet_text_quoted.trk", ""},
      {"tabs.trk", "Q109", "error", 1, 9},
      {"total_overflow.trk", "Q205", "error", 5, 32, {"2,400,000,076"}},
      {"trailing_blank_line.trk", "Q404", "error", 7, 1},
      {"utf16be.trk", "Q407", "error", 1, 1, {"iconv -f UTF-16BE"}},
      {"utf16be_bom.trk", "Q407", "error", 1, 1, {"iconv -f UTF-16 "}},
      {"utf16le.trk", "Q407", "error", 1, 1, {"iconv -f UTF-16LE"}},
      {"utf16le_bom.trk", "Q407", "error", 1, 1, {"iconv -f UTF-16 "}},
      {"utf8_bom.trk", "Q408", "error", 1, 1},
      {"utf8_bom_quoted.trk", "Q408", "error", 1, 1},
      {"doors_1000.trk", "Q405", "warning", 0, 0},
      {"doors_1001.trk", "Q305", "error", 1001, 16, {"1,001"}},
      {"names_alike_687.trk", "Q303", "warning", 2, 16, {"687 door names"}},
      {"storage_full.trk", "Q411", "error", 614, 16},
      {"cr_cr_lf_long.trk", "Q101", "error", 1, 35, {"40,000"}},
      {"utf16le_bom_long.trk", "Q407", "error", 1, 1, {"iconv -f UTF-16 "}},
  };
  return cases;
}

// The check's first line taken apart: a finding's place, severity, code
// and message, or none when the closing line comes first.
struct ShownFinding {
  bool any = false;
  unsigned line = 0, column = 0;
  std::string severity, code, message;
};

ShownFinding firstShown(const std::string& output, const std::string& file) {
  ShownFinding shown;
  std::string first = output.substr(0, output.find('\n'));
  if (first.rfind(file, 0) != 0) return shown;
  first.erase(0, file.size());
  if (first.size() > 1 && first[0] == ':' && std::isdigit(static_cast<unsigned char>(first[1]))) {
    size_t used = 0;
    shown.line = static_cast<unsigned>(std::stoul(first.substr(1), &used));
    first.erase(0, 1 + used + 1);
    shown.column = static_cast<unsigned>(std::stoul(first, &used));
    first.erase(0, used);
  }
  first.erase(0, 2);  // ": "
  for (const char* severity : {"error", "warning", "note"})
    if (first.rfind(std::string(severity) + ": ", 0) == 0) {
      shown.any = true;
      shown.severity = severity;
    }
  if (!shown.any) return shown;
  shown.message = first.substr(shown.severity.size() + 2);
  const size_t code = shown.message.rfind(" [");
  shown.code = shown.message.substr(code + 2, shown.message.size() - code - 3);
  shown.message.erase(code);
  return shown;
}

void PrintTo(const FirstFinding& finding, std::ostream* out) { *out << finding.file; }

class BoardFirstFinding : public ::testing::TestWithParam<FirstFinding> {};

TEST_P(BoardFirstFinding, TheCauseComesFirst) {
  const FirstFinding& expected = GetParam();
  const BoardRun run(expected.file);
  const ShownFinding shown = firstShown(run.check.console, expected.file);
  ASSERT_EQ(shown.any, !expected.code.empty()) << run.check.console;
  if (!shown.any) return;
  EXPECT_EQ(shown.code, expected.code) << run.check.console;
  EXPECT_EQ(shown.severity, expected.severity) << run.check.console;
  EXPECT_EQ(shown.line, expected.line) << run.check.console;
  EXPECT_EQ(shown.column, expected.column) << run.check.console;
  for (const std::string& words : expected.says)
    EXPECT_NE(shown.message.find(words), std::string::npos) << words << "\n" << run.check.console;
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardFirstFinding, ::testing::ValuesIn(firstFindings()),
                         [](const auto& info) { return testName(info.param.file); });

// --- the corpus and its README -----------------------------------------------

// The expected first finding as the README's column writes it: "Q109 error
// 1:9", "Q405 warning (file)", "none".
std::string findingText(const FirstFinding& finding) {
  if (finding.code.empty()) return "none";
  const std::string place = finding.line == 0 ? "(file)"
                                              : std::to_string(finding.line) + ":" +
                                                    std::to_string(finding.column);
  return finding.code + " " + finding.severity + " " + place;
}

// Both tables name every file of the folder and every recipe, each once,
// and the README's row for each file says what they say.
TEST(BoardCorpus, EveryFileIsInBothTablesAndTheReadme) {
  std::vector<std::string> files;
  for (const std::string& name : directoryEntries(kBoards))
    if (name.ends_with(".trk")) files.push_back(name);
  for (const Recipe& recipe : recipes()) files.push_back(recipe.name);
  std::vector<std::string> inOutcomes, inFindings;
  for (const QuilmarOutcome& outcome : outcomes()) inOutcomes.push_back(outcome.file);
  for (const FirstFinding& finding : firstFindings()) inFindings.push_back(finding.file);
  std::sort(files.begin(), files.end());
  std::sort(inOutcomes.begin(), inOutcomes.end());
  std::sort(inFindings.begin(), inFindings.end());
  EXPECT_EQ(inOutcomes, files);
  EXPECT_EQ(inFindings, files);

  const std::string readme = readFile(kBoards + "/README.md");
  const auto rowOf = [&](const std::string& file) {
    const size_t at = readme.find("\n| `" + file + "` |");
    return at == std::string::npos ? std::string() : readme.substr(at + 1, readme.find('\n', at + 1) - at - 1);
  };
  for (const QuilmarOutcome& outcome : outcomes()) {
    const std::string row = rowOf(outcome.file);
    EXPECT_NE(row.find("| " + outcomeText(outcome) + " |"), std::string::npos) << outcome.file << ": " << row;
  }
  for (const FirstFinding& finding : firstFindings()) {
    const std::string row = rowOf(finding.file);
    EXPECT_NE(row.find("| " + findingText(finding) + " |"), std::string::npos) << finding.file << ": " << row;
  }
}

}  // namespace
}  // namespace quilmar::testing
