// quilmar-check tracking-file [report-file]: what quilmar will make of a
// tracking file, and where and why the file will not give the report its
// owner expects.
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "check/tracking_check.h"
#include "companion_options.h"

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

void print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

int checkMain(int argc, char** argv) {
  constexpr std::string_view kProgram = "quilmar-check";
  const quilmar::CompanionArguments arguments = quilmar::splitCompanionArguments(argc, argv);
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

}  // namespace

int main(int argc, char** argv) {
  try {
    return checkMain(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fputs("quilmar-check: Out of memory\n", stderr);
    return quilmar::kCannotCheck;
  }
}
