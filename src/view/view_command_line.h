// What a quilmar-view command line asks for.
#ifndef QUILMAR_VIEW_VIEW_COMMAND_LINE_H_
#define QUILMAR_VIEW_VIEW_COMMAND_LINE_H_

#include <string>
#include <string_view>

#include "companion_options.h"

namespace quilmar::view {

inline constexpr std::string_view kViewProgram = "quilmar-view";

/// --color=auto|always|never.
enum class ColourChoice { automatic, always, never };

/// One run's request.
struct ViewRequest {
  enum class Action { view, help, version, usageError };
  Action action = Action::view;
  /// --html: the web page instead of the terminal's form.
  bool html = false;
  ColourChoice colour = ColourChoice::automatic;
  /// The report file; "-" for standard input, also when none is named.
  std::string file = "-";
  /// What is wrong, for Action::usageError.
  std::string problem;
};

/// Reads the request from the sorted arguments. A second operand, an
/// option quilmar-view does not know and a --color value other than auto,
/// always and never are usage errors; --color alone means always.
ViewRequest parseViewCommandLine(const CompanionArguments& arguments);

/// Whether terminal output is coloured: always and never say so; auto
/// colours a terminal unless NO_COLOR is set to anything but nothing
/// (`noColour` is its value, null when unset).
bool useColour(ColourChoice choice, bool outputIsTerminal, const char* noColour);

/// The text of --help.
std::string_view viewHelpText();

}  // namespace quilmar::view

#endif  // QUILMAR_VIEW_VIEW_COMMAND_LINE_H_
