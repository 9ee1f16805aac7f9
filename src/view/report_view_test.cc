/*
 * Checks that a report shows the same bytes whether it is given whole or cut into equal blocks, in
 * the terminal's form with colour and in the web page's.
 */
#include "view/report_view.h"

#include <gtest/gtest.h>

#include <string>

namespace quilmar::view {
namespace {

std::string showInBlocks(const std::string& report, bool html, std::size_t blockSize) {
  ReportView view = makeReportView(html, true);
  std::string out;
  startReportView(view, out);
  // `blockSize` must be above 0 or the loop never ends; substr shortens the last block.
  for (std::size_t at = 0; at < report.size(); at += blockSize)
    viewBlock(view, std::string_view(report).substr(at, blockSize), out);
  finishReportView(view, out);
  return out;
}

TEST(ReportView, BlockSizeNeverChangesTheOutput) {
  // Codes, cut codes, CR LF pairs and bare CRs all across block ends.
  const std::string report =
      "@X0D  Title\r\n \r\n@X09@X0 x\r\r\n@X0B@@X0E\rA\r\n@X0B\r\n@X\r\n\r@X1";
  for (const bool html : {false, true}) {
    const std::string whole = showInBlocks(report, html, report.size());
    // Size 1 ends a block after every byte, so each code and CR LF pair is split.
    for (std::size_t blockSize = 1; blockSize < report.size(); ++blockSize)
      EXPECT_EQ(showInBlocks(report, html, blockSize), whole) << html << " " << blockSize;
  }
}

}  // namespace
}  // namespace quilmar::view
