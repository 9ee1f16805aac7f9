/*
 * Sorts a word list into options and operands in one pass and words the messages about them. The
 * problem builders return only the middle of a message, which usageErrorText frames with the
 * program's name and the hint. The builders return strings and print nothing;
 * endCompanionOutOfMemory alone writes, and it does not return.
 */
#include "companion_options.h"

#include <cstdlib>
#include <initializer_list>

#include "companion_text.h"
#include "platform/native_console.h"

namespace quilmar {

CompanionArguments splitCompanionArguments(const std::vector<std::string>& words) {
  CompanionArguments arguments;
  bool optionsEnded = false;
  for (const std::string_view argument : words) {
    // The length test comes before argument[0], so an empty word is never indexed and becomes an
    // operand, as "-" does.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      arguments.operands.emplace_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else {
      CompanionOption option;
      option.text = argument;
      const std::size_t equals = argument.find('=');
      option.name = argument.substr(0, equals);
      // "--color=" gets a value that is present but empty, "--color" none at all; without an '=',
      // the substr above has taken the whole word as the name.
      if (equals != std::string_view::npos) option.value = argument.substr(equals + 1);
      arguments.options.push_back(std::move(option));
    }
  }
  return arguments;
}

StandardRequest standardRequest(const CompanionArguments& arguments) {
  for (const CompanionOption& option : arguments.options) {
    // The whole text is compared, not the name, so "--help=yes" is no request for help.
    if (option.text == "--help") return StandardRequest::help;
    if (option.text == "--version") return StandardRequest::version;
  }
  return StandardRequest::none;
}

std::string versionText(std::string_view program, std::string_view version) {
  std::string text(program);
  text.append(" (quilmar) ").append(version).append("\n");
  return text;
}

std::string usageErrorText(std::string_view program, std::string_view problem) {
  std::string text(program);
  text.append(": ").append(problem).append("\nTry '").append(program);
  text.append(" --help' for more information.\n");
  return text;
}

std::string unknownOptionProblem(const CompanionOption& option) {
  return "unknown option '" + option.text + "'";
}

std::string badOptionValueProblem(const CompanionOption& option, std::string_view allowed) {
  std::string problem = "invalid argument '" + option.value.value_or("") + "' for '" +
                        option.name + "' (";
  problem.append(allowed).append(")");
  return problem;
}

std::string extraOperandProblem(std::string_view operand) {
  std::string problem = "extra operand '";
  problem.append(operand).append("'");
  return problem;
}

std::string fileFailureText(std::string_view program, std::string_view file,
                            std::string_view reason) {
  std::string text(program);
  text.append(": ");
  text.append(escapedPath(file));
  text.append(": ").append(reason).append("\n");
  return text;
}

void endCompanionOutOfMemory(std::string_view program, int status) {
  // A stack buffer, since the heap is exhausted; copy takes at most the room left, so a long
  // program name shortens the text instead of overrunning it.
  char text[64];
  size_t size = 0;
  for (std::string_view part : {program, std::string_view(": Out of memory\n")}) {
    size += part.copy(text + size, sizeof text - size);
  }
  writeStandardErrorAsIs({text, size});
  // Must come before _Exit, which runs no destructors or atexit handlers that could do it later.
  restoreConsoleCodePage();
  std::_Exit(status);
}

}  // namespace quilmar
