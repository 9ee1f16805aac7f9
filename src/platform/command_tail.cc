/*
 * Builds a command tail as a new string from split words, or cuts it as a view into the caller's
 * line.
 */
#include "platform/command_tail.h"

namespace quilmar {

std::string joinArguments(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    // Testing the index, not the tail, keeps an empty first argument's blank.
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

std::string_view skipProgramName(std::string_view commandLine) {
  size_t at;
  if (commandLine.starts_with('"')) {
    at = commandLine.find('"', 1);
    at = at == std::string_view::npos ? commandLine.size() : at + 1;
  } else {
    at = commandLine.find_first_of(" \t");
    if (at == std::string_view::npos) at = commandLine.size();
  }
  while (at < commandLine.size() && (commandLine[at] == ' ' || commandLine[at] == '\t')) ++at;
  // `at` never exceeds the size, so substr cannot throw.
  return commandLine.substr(at);
}

}  // namespace quilmar
