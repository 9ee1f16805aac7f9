// quilmar-check [-q] [--format=text|json] tracking-file|- [report-file]: what
// quilmar will make of a tracking file, and where and why the file will not
// give the report its owner expects.
#include <new>
#include <string>
#include <string_view>

#include "check/check_output.h"
#include "check/tracking_check.h"
#include "companion_options.h"
#include "platform/native_arguments.h"
#include "platform/native_console.h"
#include "textio/main_thread.h"

namespace {

constexpr std::string_view kProgram = "quilmar-check";

constexpr std::string_view kHelp =
    "Usage: quilmar-check [-q] [--format=text|json] tracking-file [report-file]\n"
    "Reads a tracking file exactly as quilmar reads it and tells what quilmar\n"
    "will do with it: the report it writes or the error it ends with, and\n"
    "where. A tracking-file of - is standard input. Findings in the file\n"
    "come first, one a line, as\n"
    "FILE:LINE:COLUMN: error|warning|note: message [CODE], lines counted as\n"
    "an editor counts them; quilmar-check(1) tells what each code means and\n"
    "how to mend it. The report file's name takes room in quilmar's memory:\n"
    "give it when the file holds many door names.\n"
    "\n"
    "  -q, --quiet      leave out the notes\n"
    "  --format=json    print one JSON document instead\n"
    "  --help           print this text\n"
    "  --version        print the version\n"
    "\n"
    "Exit status: 0 nothing above a note, 1 warnings but quilmar writes the\n"
    "report, 2 errors (quilmar fails, or its report does not say what the\n"
    "file says), 3 the check cannot run or its output cannot be written.\n";

// Standard output and standard error take the text as its bytes are, on
// every system: a line ends in LF alone, where the C runtime's text mode
// would end it in CR LF on Windows, and a Windows console shows the bytes
// as UTF-8 (showUtf8OnConsole). A failure of standard output, a write that
// takes nothing included, is told on standard error and ends the check
// with status 3.
int print(std::string_view text, int status) {
  std::string reason;
  if (quilmar::writeStandardOutput(text, &reason)) return status;
  quilmar::writeStandardErrorAsIs(quilmar::fileFailureText(kProgram, "standard output", reason));
  return quilmar::kCannotCheck;
}

int usageError(const std::string& problem) {
  quilmar::writeStandardErrorAsIs(quilmar::usageErrorText(kProgram, problem));
  return quilmar::kCannotCheck;
}

int checkMain(int argc, char** argv) {
  // File names and door names may hold any letters.
  quilmar::showUtf8OnConsole();
  const quilmar::CompanionArguments arguments =
      quilmar::splitCompanionArguments(quilmar::commandArguments(argc, argv));
  switch (quilmar::standardRequest(arguments)) {
    case quilmar::StandardRequest::help:
      return print(kHelp, quilmar::kNothingFound);
    case quilmar::StandardRequest::version:
      return print(quilmar::versionText(kProgram, QUILMAR_VERSION), quilmar::kNothingFound);
    case quilmar::StandardRequest::none:
      break;
  }
  bool quiet = false, json = false;
  for (const quilmar::CompanionOption& option : arguments.options) {
    if (option.text == "-q" || option.text == "--quiet") {
      quiet = true;
    } else if (option.name == "--format" && option.value) {
      if (*option.value != "text" && *option.value != "json")
        return usageError(quilmar::badOptionValueProblem(option, "text or json"));
      json = *option.value == "json";
    } else {
      return usageError(quilmar::unknownOptionProblem(option));
    }
  }
  if (arguments.operands.empty()) return usageError("missing tracking file");
  if (arguments.operands.size() > 2)
    return usageError(quilmar::extraOperandProblem(arguments.operands[2]));
  const std::string_view tracking = arguments.operands[0];
  const quilmar::CheckResult result =
      arguments.operands.size() == 2 ? quilmar::checkTrackingFile(tracking, arguments.operands[1])
                                     : quilmar::checkTrackingFile(tracking);
  const int status = quilmar::checkStatus(result);
  if (!result.cannotRun.empty()) {
    quilmar::writeStandardErrorAsIs(quilmar::formatCheckResult(tracking, result));
    return status;
  }
  return print(json ? quilmar::formatCheckJson(tracking, result)
                    : quilmar::formatCheckResult(tracking, result, quiet),
               status);
}

// Memory the language cannot get: on the main thread the check ends here,
// since an exception would need memory of its own; a thread that checks a
// piece gets std::bad_alloc as without this handler, which gives the piece
// up to the check in one pass.
void outOfMemory() {
  if (!quilmar::onMainThread()) throw std::bad_alloc();
  quilmar::endCompanionOutOfMemory(kProgram, quilmar::kCannotCheck);
}

}  // namespace

int main(int argc, char** argv) {
  quilmar::noteMainThread();
  std::set_new_handler(outOfMemory);
  try {
    return checkMain(argc, argv);
  } catch (const std::bad_alloc&) {
    quilmar::writeStandardErrorAsIs("quilmar-check: Out of memory\n");
    return quilmar::kCannotCheck;
  }
}
