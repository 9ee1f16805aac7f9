/*
 * Drives a report through the splitter into one of two renderers, page or terminal, chosen once by
 * `html`. Calls go start, any number of blocks, finish, all appending to the caller's string.
 */
#include "view/report_view.h"

namespace quilmar::view {

namespace {

void showSegments(ReportView& view, std::string& out) {
  ReportSegment segment;
  while (nextSegment(view.splitter, segment)) {
    if (view.html)
      renderHtmlSegment(view.page, segment, out);
    else
      renderTerminalSegment(view.terminal, segment, out);
  }
}

}  // namespace

ReportView makeReportView(bool html, bool colour) {
  ReportView view;
  view.html = html;
  view.terminal.colour = colour;
  return view;
}

void startReportView(ReportView& view, std::string& out) {
  if (view.html) out += htmlPageStart();
}

void viewBlock(ReportView& view, std::string_view block, std::string& out) {
  startBlock(view.splitter, block, false);
  showSegments(view, out);
}

void finishReportView(ReportView& view, std::string& out) {
  // The empty last block releases a held-back start of a code as text, which must happen before
  // the closing tags are written.
  startBlock(view.splitter, {}, true);
  showSegments(view, out);
  if (view.html)
    finishHtmlView(view.page, out);
  else
    finishTerminalView(view.terminal, out);
}

}  // namespace quilmar::view
