// quilmar-check tracking-file [report-file]: what quilmar will make of a
// tracking file, and where and why the file will not give the report its
// owner expects.
#include <string>
#include <string_view>

#include "check/tracking_check.h"
#include "companion_options.h"
#include "platform/native_arguments.h"
#include "platform/native_console.h"

namespace {

constexpr std::string_view kHelp =
    "Usage: quilmar-check [--help] [--version] tracking-file [report-file]\n"
    "Reads a tracking file exactly as quilmar reads it and tells what quilmar\n"
    "will do with it: the report it writes or the error it ends with, and\n"
    "where. Findings in the file come first, one a line, as\n"
    "FILE:LINE:COLUMN: message, lines counted as an editor counts them.\n"
    "The report file's name takes room in quilmar's memory: give it when the\n"
    "file holds many door names.\n"
    "\n"
    "Exit status: 0 nothing found, 1 findings but quilmar writes the report,\n"
    "2 quilmar will fail, 3 the check cannot run.\n";

// The bytes as they are, on every system: a Windows console shows them as
// UTF-8 (showUtf8OnConsole), where the C runtime's text mode would take
// them in another code page.
void print(std::string_view text) { quilmar::writeStandardOutput(text); }

}  // namespace

int main(int argc, char** argv) {
  constexpr std::string_view kProgram = "quilmar-check";
  // File names and door names may hold any letters.
  quilmar::showUtf8OnConsole();
  const quilmar::CompanionArguments arguments =
      quilmar::splitCompanionArguments(quilmar::commandArguments(argc, argv));
  switch (quilmar::standardRequest(arguments)) {
    case quilmar::StandardRequest::help:
      print(kHelp);
      return quilmar::kNothingFound;
    case quilmar::StandardRequest::version:
      print(quilmar::versionText(kProgram, QUILMAR_VERSION));
      return quilmar::kNothingFound;
    case quilmar::StandardRequest::none:
      break;
  }
  std::string problem;
  if (!arguments.options.empty())
    problem = quilmar::unknownOptionProblem(arguments.options[0]);
  else if (arguments.operands.empty())
    problem = "missing tracking file";
  else if (arguments.operands.size() > 2)
    problem = quilmar::extraOperandProblem(arguments.operands[2]);
  if (!problem.empty()) {
    print(quilmar::usageErrorText(kProgram, problem));
    return quilmar::kCannotCheck;
  }
  const std::string_view tracking = arguments.operands[0];
  const quilmar::CheckResult result =
      arguments.operands.size() == 2 ? quilmar::checkTrackingFile(tracking, arguments.operands[1])
                                     : quilmar::checkTrackingFile(tracking);
  print(quilmar::formatCheckResult(tracking, result));
  return quilmar::checkStatus(result);
}
