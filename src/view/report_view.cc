#include "view/report_view.h"

namespace quilmar::view {

namespace {

void showPieces(ReportView& view, std::string& out) {
  ReportPiece piece;
  while (nextPiece(view.splitter, piece)) {
    if (view.html)
      renderHtmlPiece(view.page, piece, out);
    else
      renderTerminalPiece(view.terminal, piece, out);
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
  showPieces(view, out);
}

void finishReportView(ReportView& view, std::string& out) {
  startBlock(view.splitter, {}, true);
  showPieces(view, out);
  if (view.html)
    finishHtmlView(view.page, out);
  else
    finishTerminalView(view.terminal, out);
}

}  // namespace quilmar::view
