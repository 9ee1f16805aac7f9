/*
 * Turns the sorted arguments into one request, and decides whether terminal output is coloured.
 * Help and version are settled first, then the options in order, then the operands; the first
 * problem met ends the reading. The colour choice is only recorded here, as the terminal and
 * NO_COLOR are weighed separately in useColour.
 */
#include "view/view_command_line.h"

namespace quilmar::view {

namespace {

constexpr std::string_view kHelp =
    "Usage: quilmar-view [OPTION]... [REPORT-FILE]\n"
    "Show a quilmar report in its colours: on a terminal, or as a web page.\n"
    "With no REPORT-FILE, or when it is -, read standard input.\n"
    "\n"
    "      --color[=WHEN]  turn the colour codes into terminal colours: auto\n"
    "                      (the default) when standard output is a terminal\n"
    "                      and NO_COLOR is not set, always (also --color\n"
    "                      alone), or never; without colours they are dropped\n"
    "      --html          write the report as one self-contained HTML page\n"
    "      --help          show this help and end\n"
    "      --version       show the version and end\n"
    "\n"
    "Exit status: 0 if all went well, 1 if the report could not be read or the\n"
    "output could not be written, 2 if the command line is wrong.\n";

}  // namespace

ViewRequest parseViewCommandLine(const CompanionArguments& arguments) {
  ViewRequest request;
  // Decided before the options are read, so "--html --help --bogus" gives help, with `html` still
  // false and no complaint about --bogus.
  switch (standardRequest(arguments)) {
    case StandardRequest::help: request.action = ViewRequest::Action::help; return request;
    case StandardRequest::version: request.action = ViewRequest::Action::version; return request;
    case StandardRequest::none: break;
  }
  // Returns a copy of the request, which keeps what earlier options set; only `action` and
  // `problem` change.
  auto refuse = [&request](std::string problem) {
    request.action = ViewRequest::Action::usageError;
    request.problem = std::move(problem);
    return request;
  };
  for (const CompanionOption& option : arguments.options) {
    // The whole text is compared, so "--html=yes" falls through to the unknown options.
    if (option.text == "--html") {
      request.html = true;
    } else if (option.name == "--color") {
      // Only a missing value means always: "--color=" carries an empty one and is refused. A later
      // --color replaces an earlier one.
      const std::string value = option.value.value_or("always");
      if (value == "auto") request.colour = ColourChoice::automatic;
      else if (value == "always") request.colour = ColourChoice::always;
      else if (value == "never") request.colour = ColourChoice::never;
      else return refuse(badOptionValueProblem(option, "auto, always or never"));
    } else {
      return refuse(unknownOptionProblem(option));
    }
  }
  // Reached only when all options were good, so a wrong option is reported before an extra
  // operand.
  if (arguments.operands.size() > 1) return refuse(extraOperandProblem(arguments.operands[1]));
  if (!arguments.operands.empty()) request.file = arguments.operands[0];
  return request;
}

bool useColour(ColourChoice choice, bool outputIsTerminal, const char* noColour) {
  switch (choice) {
    case ColourChoice::always: return true;
    case ColourChoice::never: return false;
    case ColourChoice::automatic: break;
  }
  // An empty NO_COLOR counts as unset; null is tested first, so it is never read through.
  return outputIsTerminal && (noColour == nullptr || *noColour == '\0');
}

std::string_view viewHelpText() { return kHelp; }

}  // namespace quilmar::view
