/*
 * Checks the command line from raw arguments to the finished request, and the colour decision on
 * its own. The parsing tests go through the same splitting of options and operands as the program,
 * so they also depend on how that splitter treats "--" and "=". Each test walks a table of cases,
 * and the expected problems are compared word for word.
 */
#include "view/view_command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace quilmar::view {
namespace {

using Action = ViewRequest::Action;

ViewRequest parse(const std::vector<const char*>& arguments) {
  return parseViewCommandLine(
      splitCompanionArguments(std::vector<std::string>(arguments.begin(), arguments.end())));
}

TEST(ViewCommandLine, ReadsOptionsAndTheFile) {
  struct Case {
    std::vector<const char*> arguments;
    Action action;
    bool html;
    ColourChoice colour;
    std::string file;
  };
  // These rows pin the order of decisions: the last --color wins, "--" turns "--html" into a file
  // name, and --help or --version leaves the other fields at their defaults, even beside an
  // unknown option or two operands.
  const Case cases[] = {
      {{}, Action::view, false, ColourChoice::automatic, "-"},
      {{"r.txt"}, Action::view, false, ColourChoice::automatic, "r.txt"},
      {{"--html", "-"}, Action::view, true, ColourChoice::automatic, "-"},
      {{"--color=never", "r", "--color=always"}, Action::view, false, ColourChoice::always, "r"},
      {{"--color", "--html"}, Action::view, true, ColourChoice::always, "-"},
      {{"--color=always", "--color=auto"}, Action::view, false, ColourChoice::automatic, "-"},
      {{"--", "--html"}, Action::view, false, ColourChoice::automatic, "--html"},
      {{"--html", "--help", "--bogus"}, Action::help, false, ColourChoice::automatic, "-"},
      {{"a", "b", "--version"}, Action::version, false, ColourChoice::automatic, "-"},
  };
  for (const Case& c : cases) {
    const ViewRequest request = parse(c.arguments);
    EXPECT_EQ(request.action, c.action);
    EXPECT_EQ(request.html, c.html);
    EXPECT_EQ(request.colour, c.colour);
    EXPECT_EQ(request.file, c.file);
  }
}

TEST(ViewCommandLine, WrongCommandLinesNameTheirProblem) {
  struct Case {
    std::vector<const char*> arguments;
    std::string problem;
  };
  // In the last row the first "-" is the file and "--" ends the options, so the second "-" is one
  // operand too many, though both name standard input.
  const Case cases[] = {
      {{"--colour"}, "unknown option '--colour'"},
      {{"-h"}, "unknown option '-h'"},
      {{"--html=yes"}, "unknown option '--html=yes'"},
      {{"--color=yes"}, "invalid argument 'yes' for '--color' (auto, always or never)"},
      {{"--color="}, "invalid argument '' for '--color' (auto, always or never)"},
      {{"a", "b"}, "extra operand 'b'"},
      {{"-", "--", "-"}, "extra operand '-'"},
  };
  for (const Case& c : cases) {
    const ViewRequest request = parse(c.arguments);
    EXPECT_EQ(request.action, Action::usageError) << c.problem;
    EXPECT_EQ(request.problem, c.problem);
  }
}

TEST(ViewCommandLine, ColourOnlyWhereWantedOrAskedFor) {
  struct Case {
    ColourChoice choice;
    bool terminal;
    const char* noColour;
    bool colour;
  };
  // The empty string and null give the same answer under automatic, while "1" turns colour off
  // there but not under always, which also ignores that the output is no terminal.
  const Case cases[] = {
      {ColourChoice::automatic, true, nullptr, true},
      {ColourChoice::automatic, true, "", true},
      {ColourChoice::automatic, true, "1", false},
      {ColourChoice::automatic, false, nullptr, false},
      {ColourChoice::always, false, "1", true},
      {ColourChoice::never, true, nullptr, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(useColour(c.choice, c.terminal, c.noColour), c.colour)
        << static_cast<int>(c.choice) << c.terminal << (c.noColour ? c.noColour : "unset");
}

}  // namespace
}  // namespace quilmar::view
