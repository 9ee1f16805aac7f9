// The examples of program output in README.md and the manual pages, run
// against the built programs, so that the documents cannot drift from what
// the programs do.
//
// An example is marked just before its block, with a mark that renders as
// nothing: in Markdown an HTML comment before an indented or fenced block,
// in a manual page a comment before the next .EX ... .EE block:
//
//   <!-- example: COMMAND -->     .\" example: COMMAND
//   <!-- example -->              .\" example
//
// With a COMMAND, the block is what the command writes. Without one, the
// block is a session: each line that starts with "$ " is a command, and
// the lines after it are what it writes. Commands run in /bin/sh, one
// example in a fresh folder that holds a copy of every file in examples/
// and in tests/fixtures/check/ and a link "build" to the build under test,
// whose programs come first on the PATH; standard error is shown with
// standard output, as on a terminal.
//
// The output is compared line by line, its CR LF taken as LF. Only what
// differs between builds and checkouts is masked: the address of an error
// report ("at address 0000:9DE4" stands for any; later commands of the
// session that give the documented address as 0x00009DE4 get the real
// one), and a line that starts with "..." stands for one that ends with
// the rest of it (the checkout's folder before a source file's name). A
// manual page cannot show blanks at the end of a line, so there they are
// not compared.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "program_runner.h"

namespace quilmar::testing {
namespace {

struct Example {
  std::string place;         // FILE:LINE of the mark
  std::string command = {};  // empty for a session
  std::vector<std::string> lines = {};
  bool manualPage = false;
};

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The COMMAND of a mark "PREFIX example: COMMAND SUFFIX" (empty for a
// session), or false when `line` is no mark.
bool markIn(const std::string& line, const std::string& prefix, const std::string& suffix,
            std::string& command) {
  const std::string mark = prefix + "example";
  if (line.rfind(mark, 0) != 0 || !line.ends_with(suffix)) return false;
  std::string rest = line.substr(mark.size(), line.size() - mark.size() - suffix.size());
  if (rest.starts_with(":")) rest.erase(0, 1);
  const size_t first = rest.find_first_not_of(' ');
  const size_t last = rest.find_last_not_of(' ');
  command = first == std::string::npos ? "" : rest.substr(first, last - first + 1);
  return true;
}

std::vector<Example> markdownExamples(const std::string& path, const std::string& name) {
  const std::vector<std::string> lines = linesOf(readFile(path));
  std::vector<Example> examples;
  for (size_t i = 0; i < lines.size(); ++i) {
    Example example{.place = name + ":" + std::to_string(i + 1)};
    if (!markIn(lines[i], "<!-- ", " -->", example.command)) continue;
    size_t at = i + 1;
    while (at < lines.size() && lines[at].empty()) ++at;
    if (at < lines.size() && lines[at].starts_with("```")) {
      for (++at; at < lines.size() && !lines[at].starts_with("```"); ++at)
        example.lines.push_back(lines[at]);
    } else {
      for (; at < lines.size() && (lines[at].empty() || lines[at].starts_with("    ")); ++at)
        example.lines.push_back(lines[at].empty() ? "" : lines[at].substr(4));
      while (!example.lines.empty() && example.lines.back().empty()) example.lines.pop_back();
    }
    examples.push_back(example);
  }
  return examples;
}

// The text a line of a manual page's example shows, for the escapes such
// lines use; any other escape fails the test, to be added here.
std::string shownText(const std::string& line, const std::string& place) {
  std::string text;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\') {
      text += line[i];
      continue;
    }
    const std::string rest = line.substr(i + 1);
    if (rest.starts_with("-")) text += '-', i += 1;
    else if (rest.starts_with("e")) text += '\\', i += 1;
    else if (rest.starts_with("&")) i += 1;
    else if (rest.starts_with(" ")) text += ' ', i += 1;
    else if (rest.starts_with("(dq")) text += '"', i += 3;
    else if (rest.starts_with("(aq")) text += '\'', i += 3;
    else ADD_FAILURE() << place << ": an escape this test does not know: " << line;
  }
  return text;
}

std::vector<Example> manualExamples(const std::string& path, const std::string& name) {
  const std::vector<std::string> lines = linesOf(readFile(path));
  std::vector<Example> examples;
  for (size_t i = 0; i < lines.size(); ++i) {
    Example example{.place = name + ":" + std::to_string(i + 1)};
    example.manualPage = true;
    if (!markIn(lines[i], ".\\\" ", "", example.command)) continue;
    size_t at = i + 1;
    while (at < lines.size() && lines[at] != ".EX") ++at;
    for (++at; at < lines.size() && lines[at] != ".EE"; ++at)
      example.lines.push_back(shownText(lines[at], example.place));
    examples.push_back(example);
  }
  return examples;
}

std::string withoutTrailingBlanks(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// The address of an error report, and the digits a command gives it as.
const std::regex kReportAddress(" at address ([0-9A-F]{4}):([0-9A-F]{4})");

struct Session {
  TempDir folder;
  // The documented address as a command gives it ("0x00009DE4") and the
  // real one in its place.
  std::vector<std::pair<std::string, std::string>> addresses;

  Session() {
    for (const std::string& source : {std::string(QUILMAR_EXAMPLES), fixture("check")})
      for (const auto& entry : std::filesystem::directory_iterator(source))
        if (entry.is_regular_file())  // not the folders of fixtures below
          std::filesystem::copy_file(entry.path(), folder.file(entry.path().filename().string()));
    std::filesystem::create_directory_symlink(QUILMAR_BUILD_DIR, folder.file("build"));
  }

  std::string run(std::string command) {
    for (const auto& [documented, real] : addresses)
      for (size_t at = command.find(documented); at != std::string::npos;
           at = command.find(documented, at + real.size()))
        command.replace(at, documented.size(), real);
    RunOptions options{.workDir = folder.path(), .timeLimitSeconds = 60,
                       .program = "/bin/sh"};
    const char* path = std::getenv("PATH");
    options.environment = {"PATH=" + std::string(QUILMAR_PROGRAMS_DIR) + ":" +
                           (path != nullptr ? path : "/usr/bin:/bin")};
    const RunResult result = runQuilmar({"-c", command + " 2>&1"}, options);
    std::string output;
    for (size_t i = 0; i < result.console.size(); ++i)
      if (!(result.console[i] == '\r' && i + 1 < result.console.size() &&
            result.console[i + 1] == '\n'))
        output += result.console[i];
    return output;
  }

  // Whether `actual`, a line of output, is what the document shows as
  // `shown`; remembers the real address for a documented one.
  bool matches(const std::string& shown, const std::string& actual) {
    if (shown.starts_with("...")) return actual.ends_with(shown.substr(3));
    std::smatch documented, real;
    if (std::regex_search(shown, documented, kReportAddress) &&
        std::regex_search(actual, real, kReportAddress) &&
        std::regex_replace(shown, kReportAddress, "") == std::regex_replace(actual, kReportAddress, "")) {
      addresses.emplace_back("0x" + documented[1].str() + documented[2].str(),
                             "0x" + real[1].str() + real[2].str());
      return true;
    }
    return shown == actual;
  }

  void expectOutput(const Example& example, const std::string& command,
                    std::vector<std::string> shown) {
    std::vector<std::string> actual = linesOf(run(command));
    if (example.manualPage) {
      for (std::string& line : shown) line = withoutTrailingBlanks(line);
      for (std::string& line : actual) line = withoutTrailingBlanks(line);
    }
    bool same = shown.size() == actual.size();
    for (size_t i = 0; same && i < shown.size(); ++i) same = matches(shown[i], actual[i]);
    if (same) return;
    std::string both;
    for (const std::string& line : shown) both += "  | " + line + "\n";
    both += " the programs write:\n";
    for (const std::string& line : actual) both += "  | " + line + "\n";
    ADD_FAILURE() << example.place << ": " << command << "\n the document shows:\n" << both;
  }
};

void expectExample(const Example& example) {
  Session session;
  if (!example.command.empty()) {
    session.expectOutput(example, example.command, example.lines);
    return;
  }
  ASSERT_FALSE(example.lines.empty() || !example.lines[0].starts_with("$ "))
      << example.place << ": a session starts with a command, \"$ ...\"";
  for (size_t i = 0; i < example.lines.size();) {
    const std::string command = example.lines[i].substr(2);
    std::vector<std::string> shown;
    for (++i; i < example.lines.size() && !example.lines[i].starts_with("$ "); ++i)
      shown.push_back(example.lines[i]);
    session.expectOutput(example, command, shown);
  }
}

TEST(DocExamples, ShowWhatTheProgramsWrite) {
  std::vector<Example> examples = markdownExamples(QUILMAR_SOURCE_DIR "/README.md", "README.md");
  for (const char* page : {"quilmar.1", "quilmar-check.1", "quilmar-view.1"})
    for (Example& example : manualExamples(QUILMAR_SOURCE_DIR "/doc/" + std::string(page),
                                           "doc/" + std::string(page)))
      examples.push_back(example);
  for (const Example& example : examples) {
    SCOPED_TRACE(example.place);
    EXPECT_FALSE(example.lines.empty()) << example.place << ": a mark without a block after it";
    expectExample(example);
  }
  std::printf("[ examples ] %zu checked\n", examples.size());
  // The README's usage text, report and error session, and the manual
  // page's usage text and report, at least.
  EXPECT_GE(examples.size(), 5u);
}

}  // namespace
}  // namespace quilmar::testing
