// The report for a terminal: colour codes become the terminal's colour
// escapes (or are dropped), line ends become the terminal's.
#ifndef QUILMAR_VIEW_TERMINAL_VIEW_H_
#define QUILMAR_VIEW_TERMINAL_VIEW_H_

#include <optional>
#include <string>
#include <string_view>

#include "view/colour_code.h"
#include "view/report_segments.h"

namespace quilmar::view {

/// Sets the terminal back to its own colours.
inline constexpr std::string_view kTerminalReset = "\x1b[0m";

/// Appends the escape that selects `code`'s colours to `out`:
/// "ESC [ 0 ; fg ; bg m", the 0 first so that the bold of a bright
/// foreground never lingers. (Appending, like everything here, so that a
/// long report is shown without an allocation per code.)
void appendTerminalEscape(ColourCode code, std::string& out);

/// What has been shown so far. Every line stands on its own: its colour is
/// sent before its first byte and reset before its line end, so that a
/// pager, grep or a scrolling terminal never carries a colour to the next
/// line. A CR LF becomes LF; a bare CR stays (it returns to the start of
/// the line, as on the callers' screens).
struct TerminalView {
  /// Whether codes become escapes; without, they are dropped.
  bool colour = false;
  /// The colour of the last code seen.
  std::optional<ColourCode> wanted;
  /// The colour the terminal shows now; none while it shows its own.
  std::optional<ColourCode> shown;
  /// A CR at the end of the last segment, waiting to see whether LF follows.
  bool heldCarriageReturn = false;
};

/// Appends what `segment` shows to `out`.
void renderTerminalSegment(TerminalView& view, const ReportSegment& segment, std::string& out);

/// Appends what the end of the report needs: a held CR, the reset.
void finishTerminalView(TerminalView& view, std::string& out);

}  // namespace quilmar::view

#endif  // QUILMAR_VIEW_TERMINAL_VIEW_H_
