// quilmar-check's verdict against what quilmar does: for every tracking
// file the tests, the examples and the fuzz corpus hold, and for generated
// files with faults sprinkled in, both programs are run on the same file
// and the check's closing line must name quilmar's ending: the report,
// with its door count and totals, or the error number quilmar exits with.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "check_runner.h"
#include "program_runner.h"
#include "testing/report_door_lines.h"

namespace quilmar::testing {
namespace {

using test_support::doorLines;

std::vector<std::string> filesIn(const std::string& dir, const std::string& suffix) {
  std::vector<std::string> paths;
  for (const std::string& name : directoryEntries(dir))
    if (suffix.empty() || name.ends_with(suffix)) paths.push_back(dir + "/" + name);
  return paths;
}

// A tracking file of `records` usual records with faults sprinkled in: any
// of them may lose its carriage return, gain a blank line or a sixth field,
// lose a field, have its minutes quoted, written as n/a, with a unit,
// halved, huge or zero, hold a NUL or an end-of-file mark; the file may
// end with blank lines, blanks or a cut record.
std::string faultyFile(std::mt19937& random, int records, int faultsInHundred) {
  const char* const doors[] = {"CHESS", "Chess", "TRIVIA", "Legend of the Red Dragon",
                               "Legend of the Green Dragon", " MAIL", "STOCKS"};
  auto chance = [&](int inHundred) { return static_cast<int>(random() % 100) < inHundred; };
  std::string file;
  for (int i = 0; i < records; ++i) {
    std::string minutes = std::to_string(random() % 90);
    std::string door = doors[random() % 7];
    if (chance(faultsInHundred)) {
      switch (random() % 9) {
        case 0: minutes = "\"" + minutes + "\""; break;
        case 1: minutes = "n/a"; break;
        case 2: minutes += " min"; break;
        case 3: minutes += ".5"; break;
        case 4: minutes = "3000000000"; break;
        case 5: minutes = "0"; break;
        case 6: door = door.substr(0, 1) + std::string(1, '\0') + door.substr(1); break;
        case 7: minutes += "%"; break;
        default: minutes = "1E39"; break;
      }
    }
    std::string line = "12-0" + std::to_string(1 + i % 9) + "-26,09:08," + door + ",Rita Bell," + minutes;
    std::string end = "\r\n";
    if (chance(faultsInHundred)) {
      switch (random() % 5) {
        case 0: end = "\n"; break;
        case 1: end = "\r\n\r\n"; break;
        case 2: line += ",extra"; break;
        case 3: line = line.substr(0, line.rfind(',')); break;
        default: end = "\r\n\x1a"; break;
      }
    }
    file += line + end;
  }
  if (chance(30)) {
    const char* const tails[] = {"\r\n", "\r\n\r\n\r\n\r\n\r\n", "   ", "12-09-26,10:30,CHESS"};
    file += tails[random() % 4];
  }
  return file;
}

// "1,234": a count grouped as the check groups every count.
std::string grouped(long number) {
  const std::string digits = std::to_string(number < 0 ? -number : number);
  std::string text = number < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

// The closing line of the check and quilmar's run on `path` agree: the
// report with its door count and both totals, or the error number quilmar
// exits with; and the check's status says an error whenever quilmar fails.
// Both are given a copy in `workDir` by a name without blanks: the command
// line splits at blanks, and the checkout's path may hold some.
void expectAgreement(const std::string& path, const std::string& workDir) {
  RunOptions options;
  options.workDir = workDir;
  writeFile(workDir + "/TRACKING.TRK", readFile(path));
  const std::string report = workDir + "/REPORT.TXT";
  const RunResult quilmar = runQuilmar({"TRACKING.TRK", "REPORT.TXT"}, options);
  const RunResult check = runQuilmarCheck({"TRACKING.TRK", "REPORT.TXT"}, options);
  const std::string& out = check.console;
  const size_t lastLine = out.rfind('\n', out.size() >= 2 ? out.size() - 2 : 0);
  const std::string closing = out.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
  if (quilmar.exitStatus == 0) {
    EXPECT_NE(closing.find(": quilmar will write the report: "), std::string::npos)
        << path << "\n" << out;
    // Status 2 where records are read out of place: an error finding.
    EXPECT_TRUE(check.exitStatus == 0 || check.exitStatus == 1 ||
                (check.exitStatus == 2 && out.find(": error: ") != std::string::npos))
        << path << "\n" << out;
    // The totals it names are the report's: the last lines that say so, as
    // the dates above them may hold any text, and door names show 13 bytes.
    const std::string written = readFile(report);
    const size_t runsAt = written.rfind("Total Runs of All Doors = ");
    const size_t timeAt = written.rfind("Total Time in All Doors = ");
    ASSERT_TRUE(runsAt != std::string::npos && timeAt != std::string::npos) << path;
    const long runs = std::stol(written.substr(runsAt + 26));
    const long minutes = std::stol(written.substr(timeAt + 26));
    const long doors = doorLines(written);
    const auto counted = [](long n, const char* one, const char* many) {
      return grouped(n) + " " + (n == 1 ? one : many);
    };
    EXPECT_NE(closing.find(": quilmar will write the report: " + counted(doors, "door", "doors") +
                           ", " + counted(runs, "run", "runs") + ", " +
                           counted(minutes, "minute", "minutes") + ", "),
              std::string::npos)
        << path << "\n" << closing;
  } else {
    EXPECT_NE(closing.find(": quilmar will end with error " + std::to_string(quilmar.exitStatus) +
                           ", "),
              std::string::npos)
        << path << "\n" << out << "quilmar: " << quilmar.exitStatus;
    EXPECT_EQ(check.exitStatus, 2) << path;
  }
}

TEST(CheckAgreementTest, TheVerdictIsWhatQuilmarDoes) {
  TempDir dir;
  std::vector<std::string> files;
  for (const std::string& folder : {std::string(QUILMAR_FIXTURES) + "/report",
                                    std::string(QUILMAR_FIXTURES) + "/check"})
    for (const std::string& path : filesIn(folder, ".trk")) files.push_back(path);
  for (const std::string& path : filesIn(QUILMAR_EXAMPLES, ".trk")) files.push_back(path);
  for (const std::string& target : directoryEntries(QUILMAR_CORPUS))
    for (const std::string& path : filesIn(std::string(QUILMAR_CORPUS) + "/" + target, ""))
      files.push_back(path);
  std::mt19937 random(15);
  for (int i = 0; i < 300; ++i) {
    const std::string path = dir.file("generated" + std::to_string(i) + ".trk");
    writeFile(path, faultyFile(random, 1 + i % 40, i % 3 == 0 ? 2 : 15));
    files.push_back(path);
  }
  for (const std::string& path : files) expectAgreement(path, dir.path());
  std::printf("[ agreement ] %zu tracking files\n", files.size());
  EXPECT_GT(files.size(), 380u);
}

}  // namespace
}  // namespace quilmar::testing
