#include "view/terminal_view.h"

#include <gtest/gtest.h>

#include <string>

#include "view/palette.h"
#include "view/report_view.h"

namespace quilmar::view {
namespace {

std::string show(const std::string& report, bool colour) {
  ReportView view = makeReportView(false, colour);
  std::string out;
  startReportView(view, out);
  viewBlock(view, report, out);
  finishReportView(view, out);
  return out;
}

// The escape for "@Xbf", written out from the palette table.
std::string esc(unsigned background, unsigned foreground) {
  return "\x1b[0;" + std::string(kPalette[foreground].foregroundSgr) + ";" +
         std::string(kPalette[background].backgroundSgr) + "m";
}

const std::string kReset = "\x1b[0m";

std::string terminalEscape(ColourCode code) {
  std::string escape;
  appendTerminalEscape(code, escape);
  return escape;
}

TEST(TerminalView, EscapesSelectTheColoursOfTheCode) {
  // The palette order differs from the terminal's: blue is 34, red 31.
  EXPECT_EQ(terminalEscape({0, 1}), "\x1b[0;34;40m");
  EXPECT_EQ(terminalEscape({4, 0}), "\x1b[0;30;41m");
  EXPECT_EQ(terminalEscape({0, 13}), "\x1b[0;1;35;40m");
  EXPECT_EQ(terminalEscape({9, 14}), "\x1b[0;1;33;104m");
  EXPECT_EQ(terminalEscape({15, 6}), "\x1b[0;33;107m");
}

TEST(TerminalView, ColoursEachLineOnItsOwn) {
  struct Case {
    std::string report;
    std::string shown;
  };
  const Case cases[] = {
      {"plain\r\n", "plain\n"},
      {"@X0Dtitle\r\n \r\n", esc(0, 13) + "title" + kReset + "\n" + esc(0, 13) + " " + kReset + "\n"},
      // Codes in a row, and a code right before the line end, show nothing.
      {"@X0B@X0Ea@X0E\r\n\r\n", esc(0, 14) + "a" + kReset + "\n\n"},
      {"  @X0Dx@X1Fy", "  " + esc(0, 13) + "x" + esc(1, 15) + "y" + kReset},
      // The reset comes before the line end, the colour again after it.
      {"@X0Ba\nb", esc(0, 11) + "a" + kReset + "\n" + esc(0, 11) + "b" + kReset},
      // No code, no escape: what is not a code stays as it is.
      {"@X0G @X0\r\n@X", "@X0G @X0\n@X"},
      // Bytes that could act on the terminal, and those above 127, show as
      // the text screen's glyphs: ESC as an arrow, 0x9A as U-umlaut, NUL blank.
      {std::string("\x1b[0m\x9a\0\x7f\t", 8), "\u2190[0m\u00dc \u2302\t"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.report, true), c.shown) << c.report;
}

TEST(TerminalView, LineEndsBecomeLineFeedsAndBareCarriageReturnsStay) {
  struct Case {
    std::string report;
    std::string shown;
  };
  const Case cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\rb\n\rc", "a\rb\n\rc"},
      {"a\r\r\n", "a\r\n"},
      {"a\r", "a\r"},
      {"\n\r\n\r", "\n\n\r"},
      {"@X0Da\r@X0B\nb\r", esc(0, 13) + "a" + kReset + "\n" + esc(0, 11) + "b\r" + kReset},
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.report, true), c.shown) << c.report;
}

TEST(TerminalView, WithoutColourCodesAreDropped) {
  EXPECT_EQ(show("@X0D  Door@X0B\r\n@X0E x @X0G@X\r\n", false), "  Door\n x @X0G@X\n");
}

}  // namespace
}  // namespace quilmar::view
