/*
 * Checks the web page through the whole report view, so that splitting, colour spans and escaping
 * are tested together. pageBody runs a report from start to finish and cuts away the fixed start
 * and end, leaving the cases to state only what the report itself becomes.
 */
#include "view/html_view.h"

#include <gtest/gtest.h>

#include <string>

#include "view/palette.h"
#include "view/report_view.h"

namespace quilmar::view {
namespace {

// The report part of the page: what comes between the page's start and end.
std::string pageBody(const std::string& report) {
  // The second argument, colour, reaches only the terminal's state and has no effect on the page.
  ReportView view = makeReportView(true, false);
  std::string out;
  startReportView(view, out);
  const std::size_t start = out.size();
  viewBlock(view, report, out);
  finishReportView(view, out);
  const std::string end = "</pre>\n</body>\n</html>\n";
  EXPECT_EQ(out.compare(out.size() - end.size(), end.size(), end), 0);
  // The cut comes after finishReportView, because that call may still write held-back text and the
  // last closing span, and both belong to the body.
  return out.substr(start, out.size() - end.size() - start);
}

TEST(HtmlView, PageStartHasAStyleForEveryPaletteColour) {
  const std::string page = htmlPageStart();
  // Searching backwards from position 0 can match only at the very start.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_EQ(page.substr(page.size() - 6), "<pre>\n");
  const char digits[] = "0123456789ABCDEF";
  for (unsigned i = 0; i < 16; ++i) {
    const std::string colour(kPalette[i].htmlColour);
    EXPECT_NE(page.find(std::string(".f") + digits[i] + " { color: " + colour + "; }"),
              std::string::npos) << i;
    EXPECT_NE(page.find(std::string(".b") + digits[i] + " { background-color: " + colour + "; }"),
              std::string::npos) << i;
  }
  EXPECT_NE(page.find("pre { margin: 0; padding: 16px; font: 16px/1.5 monospace; color: #AAAAAA; "
                      "background-color: #000000; }"),
            std::string::npos);
  // Self-contained: nothing to run and nothing to fetch.
  for (const char* outside : {"<script", "src=", "href=", "url(", "@import"})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
}

TEST(HtmlView, EachColourRunIsOneSpan) {
  struct Case {
    std::string report;
    std::string body;
  };
  // In "@X0B@X0Ea@X0Eb@X0B" the first code is replaced before any byte is written, the repeated 0E
  // equals the open span, and the last code has no byte after it, so one span remains. In the last
  // case the final "@X" is held back and comes out as text when the view finishes.
  const Case cases[] = {
      {"plain\r\n", "plain\n"},
      {"@X0Dtitle\r\n \r\n@X09x",
       "<span class=\"fD b0\">title\n \n</span><span class=\"f9 b0\">x</span>"},
      // No empty span for codes in a row, none for a repeated colour.
      {"@X0B@X0Ea@X0Eb@X0B", "<span class=\"fE b0\">ab</span>"},
      {"  @X1Fx", "  <span class=\"fF b1\">x</span>"},
      {"@X0G @X0\r\n@X", "@X0G @X0\n@X"},
  };
  for (const Case& c : cases) EXPECT_EQ(pageBody(c.report), c.body) << c.report;
}

TEST(HtmlView, BytesAreEscapedOrShownAsTheScreenShowsThem) {
  struct Case {
    std::string report;
    std::string body;
  };
  // In "a\rb\r\n\n\r" the bare CR, the pair, the lone LF and the final CR give one line end each.
  // The string with a zero byte needs its explicit length, as a plain literal would end there. A
  // "</span>" in the report is escaped and cannot close the page's own span.
  const Case cases[] = {
      {"<b>&\"'", "&lt;b&gt;&amp;&quot;&#39;"},
      {"a\tb", "a\tb"},
      {"a\rb\r\n\n\r", "a\nb\n\n\n"},
      {std::string("\0\x01\x1b\x7f", 4), " \xE2\x98\xBA\xE2\x86\x90\xE2\x8C\x82"},
      {"\x80\xb0\xdb\xe1\xff", "\xC3\x87\xE2\x96\x91\xE2\x96\x88\xC3\x9F\xC2\xA0"},
      {"@X0D\x9a</span>", "<span class=\"fD b0\">\xC3\x9C&lt;/span&gt;</span>"},
  };
  for (const Case& c : cases) EXPECT_EQ(pageBody(c.report), c.body) << c.report;
}

}  // namespace
}  // namespace quilmar::view
