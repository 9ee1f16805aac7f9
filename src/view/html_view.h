// The report as one self-contained web page: a <pre> on a black
// background, each colour run one <span>, no scripts and no outside files.
#ifndef QUILMAR_VIEW_HTML_VIEW_H_
#define QUILMAR_VIEW_HTML_VIEW_H_

#include <optional>
#include <string>

#include "view/colour_code.h"
#include "view/report_segments.h"

namespace quilmar::view {

/// Everything of the page before the report: the head with a style sheet
/// of one class per palette colour ("fX" foreground, "bX" background,
/// X its hexadecimal digit) and the opening of the <pre>.
std::string htmlPageStart();

/// Appends the opening tag of the span for `code` to `out`:
/// <span class="fX bY">.
void appendHtmlSpanStart(ColourCode code, std::string& out);

/// What has been written so far. A span opens at the first byte after a
/// code that changes the colour and closes where the next colour begins,
/// so that no span is empty. CR LF and a bare CR each become one LF (a web
/// page has no way back to the start of a line).
struct HtmlView {
  /// The colour of the last code seen.
  std::optional<ColourCode> wanted;
  /// The colour of the open span; none while no span is open.
  std::optional<ColourCode> shown;
  /// The last byte written was a CR, so an LF right after it is its pair.
  bool afterCarriageReturn = false;
};

/// Appends `segment` to the page in `out`: markup bytes escaped, bytes
/// above 127 and control bytes other than TAB and the line ends as the
/// text screen's glyphs, in UTF-8.
void renderHtmlSegment(HtmlView& view, const ReportSegment& segment, std::string& out);

/// Appends the end of the page, closing the open span.
void finishHtmlView(HtmlView& view, std::string& out);

}  // namespace quilmar::view

#endif  // QUILMAR_VIEW_HTML_VIEW_H_
