// quilmar-view run as a user runs it: on the example report that quilmar
// writes from examples/doors.trk, in each form, from a file and from
// standard input, and with the failures a Unix user meets.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "program_runner.h"
#include "view/html_view.h"
#include "view/palette.h"

namespace quilmar::testing {
namespace {

using view::kPalette;

// One stretch of a report line: the colour code in front of it, if any,
// and its text.
struct Stretch {
  std::optional<unsigned> code;  // 0xBF: background B, foreground F
  std::string text;
};
using ReportLine = std::vector<Stretch>;

std::string spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }

ReportLine doorLine(unsigned code, const std::string& columns) {
  return {{code, spaces(10) + columns}};
}

// The example report as its colour runs.
const std::vector<ReportLine>& exampleReport() {
  static const std::vector<ReportLine> lines = {
      {{0x0D, spaces(30) + "Door Usage Analysis"}},
      {{std::nullopt, " "}},
      {{0x09, spaces(25) + "From 12-01-26 to 12-02-26"}},
      {{std::nullopt, " "}},
      {{0x0F, spaces(25) + "Total Runs of All Doors =  48 "}},
      {{std::nullopt, spaces(25) + "Total Time in All Doors =  990 "}},
      {{std::nullopt, " "}},
      {{std::nullopt, spaces(10)},
       {0x0D, "DoorName         Runs      %Runs      Minutes   %Minutes"}},
      {{std::nullopt, spaces(10) + std::string(56, '-')}},
      {{std::nullopt, " "}},
      doorLine(0x0B, "TRIVIA             14      29.17          284      28.69"),
      doorLine(0x0E, "CHESS              13      27.08          295      29.80"),
      doorLine(0x0B, "POKER               6      12.50          132      13.33"),
      doorLine(0x0E, "MAIL                6      12.50           83       8.38"),
      doorLine(0x0B, "HANGMAN             3       6.25           91       9.19"),
      doorLine(0x0E, "STARSHIP            3       6.25           51       5.15"),
      doorLine(0x0B, "STOCKS              2       4.17           29       2.93"),
      doorLine(0x0E, "DRAGON CAVE         1       2.08           24       2.42"),
  };
  return lines;
}

// The report's own bytes: "@Xbf" codes, CR LF line ends.
std::string reportBytes(const std::vector<ReportLine>& lines) {
  std::string bytes;
  for (const ReportLine& line : lines) {
    for (const Stretch& stretch : line) {
      if (stretch.code) {
        char code[5];
        std::snprintf(code, sizeof code, "@X%02X", *stretch.code);
        bytes += code;
      }
      bytes += stretch.text;
    }
    bytes += "\r\n";
  }
  return bytes;
}

std::string escapeFor(unsigned code) {
  return "\x1b[0;" + std::string(kPalette[code & 15].foregroundSgr) + ";" +
         std::string(kPalette[code >> 4].backgroundSgr) + "m";
}

// The terminal's form: each line in its colours, reset before its LF.
std::string terminalForm(const std::vector<ReportLine>& lines, bool colour) {
  std::string out;
  std::optional<unsigned> colourNow;
  for (const ReportLine& line : lines) {
    bool coloured = false;
    std::optional<unsigned> shown;
    for (const Stretch& stretch : line) {
      if (stretch.code) colourNow = stretch.code;
      if (colour && colourNow && colourNow != shown) {
        out += escapeFor(*colourNow);
        shown = colourNow;
        coloured = true;
      }
      out += stretch.text;
    }
    if (coloured) out += "\x1b[0m";
    out += "\n";
  }
  return out;
}

// The page: one span per colour run, the line ends inside the runs.
std::string pageForm(const std::vector<ReportLine>& lines) {
  const char digits[] = "0123456789ABCDEF";
  std::string page = view::htmlPageStart();
  std::optional<unsigned> colourNow, spanColour;
  for (const ReportLine& line : lines) {
    for (const Stretch& stretch : line) {
      if (stretch.code) colourNow = stretch.code;
      if (colourNow != spanColour) {
        if (spanColour) page += "</span>";
        page += std::string("<span class=\"f") + digits[*colourNow & 15] + " b" +
                digits[*colourNow >> 4] + "\">";
        spanColour = colourNow;
      }
      page += stretch.text;
    }
    page += "\n";
  }
  return page + "</span></pre>\n</body>\n</html>\n";
}

// A run that waits for good is ended by SIGALRM and fails its test; a
// working one takes a small fraction of this.
constexpr unsigned kHangLimitSeconds = 60;

RunResult runView(const std::vector<std::string>& arguments, RunOptions options = {}) {
  options.program = QUILMAR_VIEW_BINARY;
  return runQuilmar(arguments, options);
}

// A directory with the example report in it, as quilmar writes it from a
// copy of the example (quilmar's names hold no blanks; the checkout's path
// may).
struct ExampleReport {
  TempDir dir;
  std::string path = dir.file("REPORT.TXT");
  ExampleReport() {
    writeFile(dir.file("doors.trk"), readFile(std::string(QUILMAR_EXAMPLES) + "/doors.trk"));
    const RunResult made = runQuilmar({"doors.trk", "REPORT.TXT"}, {.workDir = dir.path()});
    EXPECT_EQ(made.exitStatus, 0);
  }
};

TEST(ViewProgram, ExampleReportIsTheOneComposedHere) {
  ExampleReport example;
  EXPECT_EQ(readFile(example.path), reportBytes(exampleReport()));
}

TEST(ViewProgram, ExampleReportInTheTerminalsForm) {
  ExampleReport example;
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> environment;
    bool colour;
  };
  // Standard output is a pipe here, so auto means no colour.
  const Case cases[] = {
      {{}, {"NO_COLOR"}, false},
      {{"--color=auto"}, {"NO_COLOR"}, false},
      {{"--color=never"}, {"NO_COLOR"}, false},
      {{"--color=always"}, {"NO_COLOR"}, true},
      {{"--color"}, {"NO_COLOR=1"}, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.options;
    arguments.push_back(example.path);
    const RunResult run = runView(arguments, {.environment = c.environment});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(run.console, terminalForm(exampleReport(), c.colour)) << c.options.size();
  }
}

TEST(ViewProgram, ExampleReportAsAPage) {
  ExampleReport example;
  const RunResult run = runView({"--html", example.path});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.console, pageForm(exampleReport()));
}

TEST(ViewProgram, StandardInputWhenNoFileOrDashIsNamed) {
  ExampleReport example;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--html"}, {"--html", "-"}, {"--html", "--", "-"}}) {
    const RunResult run = runView(arguments, {.standardInput = example.path});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.console, pageForm(exampleReport())) << arguments.size();
  }
}

// A report whose door names and dates hold characters that would reorder
// or break a line (U+202E, U+2066, U+2028) or hide where a text ends
// (U+200B, U+FEFF): quilmar-view sends each of their bytes as the glyph the
// text screen shows for it, in every form, so none reaches the terminal or
// the page as itself.
TEST(ViewProgram, InvisibleAndDirectionCharactersShowAsTheirBytes) {
  TempDir dir;
  writeFile(dir.file("hidden.trk"),
            "12-01-26\xE2\x81\xA6,08:27,CHESS\xE2\x80\xAE,Kate,26\r\n"
            "\xEF\xBB\xBF" "13-01-26\xE2\x80\xA8,08:30,MAIL\xE2\x80\x8B,Kate,5\r\n");
  ASSERT_EQ(runQuilmar({"hidden.trk", "REPORT.TXT"}, {.workDir = dir.path()}).exitStatus, 0);
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, {"--color=always"}, {"--html"}}) {
    std::vector<std::string> arguments = options;
    arguments.push_back(dir.file("REPORT.TXT"));
    const RunResult run = runView(arguments);
    EXPECT_EQ(run.exitStatus, 0);
    for (const char* hidden : {"\xE2\x80\xAE", "\xE2\x81\xA6", "\xE2\x80\xA8", "\xE2\x80\x8B", "\xEF\xBB\xBF"})
      EXPECT_EQ(run.console.find(hidden), std::string::npos) << options.size() << run.console;
    // E2 80 AE as code page 437 shows it: Γ Ç «.
    EXPECT_NE(run.console.find("CHESS\xCE\x93\xC3\x87\xC2\xAB"), std::string::npos) << run.console;
  }
}

TEST(ViewProgram, HelpAndVersion) {
  const RunResult help = runView({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.console.rfind("Usage: quilmar-view [OPTION]... [REPORT-FILE]\n", 0), 0u);
  EXPECT_NE(help.console.find("--color"), std::string::npos);
  EXPECT_EQ(help.standardError, "");
  const RunResult version = runView({"--version", "--bogus"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.console, std::string("quilmar-view (quilmar) ") + QUILMAR_VERSION + "\n");
  EXPECT_EQ(std::string(QUILMAR_VERSION).find_first_not_of("0123456789."), std::string::npos);
}

TEST(ViewProgram, WrongCommandLinesEndWithStatusTwo) {
  const std::string tryHelp = "Try 'quilmar-view --help' for more information.\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"--colour"}, "quilmar-view: unknown option '--colour'\n" + tryHelp},
      {{"--color=sometimes", "r"},
       "quilmar-view: invalid argument 'sometimes' for '--color' (auto, always or never)\n" +
           tryHelp},
      {{"a", "b"}, "quilmar-view: extra operand 'b'\n" + tryHelp},
  };
  for (const Case& c : cases) {
    const RunResult run = runView(c.arguments);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.console, "");
    EXPECT_EQ(run.standardError, c.message);
  }
}

TEST(ViewProgram, FilesThatFailEndWithStatusOneAndOneLine) {
  ExampleReport example;
  const std::string nothingToOutput = "QUILMAR_TEST_WRITE_NOTHING_TO_FD=1";
  const std::string locked = example.dir.file("locked.txt");
  writeFile(locked, "@X0Dsecret\r\n");
  ::chmod(locked.c_str(), 0);
  struct Case {
    std::vector<std::string> arguments;
    RunOptions options;
    std::string message;
  };
  const Case cases[] = {
      {{example.dir.file("missing")}, {},
       "quilmar-view: " + example.dir.file("missing") + ": No such file or directory\n"},
      {{example.dir.path()}, {}, "quilmar-view: " + example.dir.path() + ": Is a directory\n"},
      {{}, {.standardInput = example.dir.path()},
       "quilmar-view: standard input: Is a directory\n"},
      {{locked}, {.asUnprivilegedUser = true},
       "quilmar-view: " + locked + ": Permission denied\n"},
      {{example.path}, {.standardOutput = "/dev/full"},
       "quilmar-view: standard output: No space left on device\n"},
      {{"--html", example.path}, {.standardOutput = "/dev/full"},
       "quilmar-view: standard output: No space left on device\n"},
      {{"--help"}, {.standardOutput = "/dev/full"},
       "quilmar-view: standard output: No space left on device\n"},
      // A standard output whose writes take nothing gives no error code:
      // the program gives up on it instead of trying again for ever.
      {{example.path}, {.timeLimitSeconds = kHangLimitSeconds, .faults = {nothingToOutput}},
       "quilmar-view: standard output: a write took no bytes\n"},
      {{"--html", example.path},
       {.timeLimitSeconds = kHangLimitSeconds, .faults = {nothingToOutput}},
       "quilmar-view: standard output: a write took no bytes\n"},
      {{"--version"}, {.timeLimitSeconds = kHangLimitSeconds, .faults = {nothingToOutput}},
       "quilmar-view: standard output: a write took no bytes\n"},
      // Nor does standard error, when the failure is told there.
      {{example.dir.file("missing")},
       {.timeLimitSeconds = kHangLimitSeconds, .faults = {"QUILMAR_TEST_WRITE_NOTHING_TO_FD=2"}},
       ""},
  };
  const std::string unavailable = unprivilegedRunUnavailable(example.dir.path());
  for (const Case& c : cases) {
    if (c.options.asUnprivilegedUser && !unavailable.empty()) continue;
    const RunResult run = runView(c.arguments, c.options);
    EXPECT_EQ(run.exitStatus, 1) << c.message;
    EXPECT_EQ(run.standardError, c.message);
    EXPECT_EQ(run.console, "");
  }
  if (!unavailable.empty()) GTEST_SKIP() << "the unreadable file was not tried: " << unavailable;
}

TEST(ViewProgram, LongReportsStreamInConstantMemory) {
  // 32 MiB of door lines; the program's peak may grow by no more than a few
  // blocks over its peak on the small example.
  ExampleReport example;
  std::string chunk;
  for (int i = 0; i < 1 << 14; ++i) chunk += reportBytes({doorLine(0x0B + 3 * (i & 1), "T  1")});
  const std::string big = example.dir.file("big.txt");
  {
    std::FILE* file = std::fopen(big.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    for (size_t written = 0; written < (32u << 20); written += chunk.size())
      ASSERT_EQ(std::fwrite(chunk.data(), 1, chunk.size(), file), chunk.size());
    ASSERT_EQ(std::fclose(file), 0);
  }
  const size_t chunks = (32u << 20) / chunk.size() + ((32u << 20) % chunk.size() != 0);
  const RunResult chunkShown = runView({"--color=always", "-"}, {.standardInput = [&] {
    writeFile(example.dir.file("chunk.txt"), chunk);
    return example.dir.file("chunk.txt");
  }()});
  // The page first: the peaks count the pages this process holds when it
  // starts a run, and the terminal's form is kept here to be compared.
  for (const bool html : {true, false}) {
    const std::vector<std::string> arguments =
        html ? std::vector<std::string>{"--html", "-"} : std::vector<std::string>{"--color=always", "-"};
    const RunResult small = runView(arguments, {.standardInput = example.path});
    const RunResult large = runView(arguments, {.standardInput = big});
    EXPECT_EQ(large.exitStatus, 0);
    EXPECT_LT(large.peakResidentKilobytes, small.peakResidentKilobytes + 4096) << html;
    if (!html) {
      std::string expected;
      for (size_t i = 0; i < chunks; ++i) expected += chunkShown.console;
      EXPECT_TRUE(large.console == expected);
    }
  }
}

}  // namespace
}  // namespace quilmar::testing
