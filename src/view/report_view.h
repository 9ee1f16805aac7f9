// A report shown one block at a time in either form, the terminal's or the
// web page's, in constant memory.
#ifndef QUILMAR_VIEW_REPORT_VIEW_H_
#define QUILMAR_VIEW_REPORT_VIEW_H_

#include <string>
#include <string_view>

#include "view/html_view.h"
#include "view/report_segments.h"
#include "view/terminal_view.h"

namespace quilmar::view {

/// The whole state of showing one report.
struct ReportView {
  bool html = false;
  SegmentSplitter splitter;
  TerminalView terminal;
  HtmlView page;
};

/// A view in the web page's form, or the terminal's with or without colour.
ReportView makeReportView(bool html, bool colour);

/// Appends what comes before the report (the page's head) to `out`.
void startReportView(ReportView& view, std::string& out);

/// Appends what the next block of the report shows to `out`. The output
/// does not depend on where the blocks end.
void viewBlock(ReportView& view, std::string_view block, std::string& out);

/// Appends the end: what was held back, the colour reset or the page's end.
void finishReportView(ReportView& view, std::string& out);

}  // namespace quilmar::view

#endif  // QUILMAR_VIEW_REPORT_VIEW_H_
