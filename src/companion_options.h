// The command-line manners the companion programs share: options before
// operands are told apart the usual way ("--" ends the options, "-" is an
// operand), --help and --version, and the messages and exit statuses of a
// command line that is wrong or a file that fails.
#ifndef QUILMAR_COMPANION_OPTIONS_H_
#define QUILMAR_COMPANION_OPTIONS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilmar {

/// Exit statuses of the companion programs.
inline constexpr int kCompanionSuccess = 0;
/// A file that cannot be read, output that cannot be written.
inline constexpr int kCompanionFailure = 1;
/// A command line that is wrong.
inline constexpr int kCompanionUsageError = 2;

/// An option as typed: "--name", "--name=value", or "-x" (which no
/// companion program knows, but which must still be named when refused).
struct CompanionOption {
  /// The whole argument, for messages.
  std::string text;
  /// The part before any '=': "--color".
  std::string name;
  /// The part after the first '=', if there is one.
  std::optional<std::string> value;
};

/// The arguments after the program's name, sorted.
struct CompanionArguments {
  std::vector<CompanionOption> options;
  std::vector<std::string> operands;
};

/// Sorts the words after the program's name (commandArguments in
/// platform/native_arguments.h): a word that starts with '-' and is longer
/// than "-" is an option, until a word "--", which is dropped; everything
/// else, and everything after "--", is an operand, in order.
CompanionArguments splitCompanionArguments(const std::vector<std::string>& words);

/// What --help and --version ask for.
enum class StandardRequest { none, help, version };

/// The first of --help and --version among the options: it is answered
/// before anything else on the command line is looked at.
StandardRequest standardRequest(const CompanionArguments& arguments);

/// "PROGRAM (quilmar) VERSION\n".
std::string versionText(std::string_view program, std::string_view version);

/// The message for a wrong command line, for standard error:
/// "PROGRAM: PROBLEM\nTry 'PROGRAM --help' for more information.\n".
std::string usageErrorText(std::string_view program, std::string_view problem);

/// The problems usageErrorText names.
std::string unknownOptionProblem(const CompanionOption& option);
std::string badOptionValueProblem(const CompanionOption& option, std::string_view allowed);
std::string extraOperandProblem(std::string_view operand);

/// The one-line message for a file that failed, for standard error:
/// "PROGRAM: FILE: REASON\n", the name escaped (escapedPath) so that the
/// message stays one line and safe on a terminal.
std::string fileFailureText(std::string_view program, std::string_view file,
                            std::string_view reason);

/// Ends a companion program at once when memory runs out on its main
/// thread (its new handler; see textio/main_thread.h), where an exception
/// would need memory too: "PROGRAM: Out of memory\n" on standard error,
/// made and written with nothing allocated, the console put back, and
/// `status`.
[[noreturn]] void endCompanionOutOfMemory(std::string_view program, int status);

}  // namespace quilmar

#endif  // QUILMAR_COMPANION_OPTIONS_H_
