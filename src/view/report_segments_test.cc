#include "view/report_segments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quilmar::view {
namespace {

// The segments as "[XY]" for a code (background, foreground) and "<text>" for
// text, so that a whole split reads as one string. Text segments in a row
// are joined: where a text run is cut does not matter to a view.
void describe(const ReportSegment& segment, std::string& described) {
  if (segment.code) {
    const char digits[] = "0123456789ABCDEF";
    described += std::string("[") + digits[segment.code->background] +
                 digits[segment.code->foreground] + "]";
  } else if (!described.empty() && described.back() == '>') {
    described.pop_back();
    described.append(segment.text);
    described += '>';
  } else {
    described += '<';
    described.append(segment.text);
    described += '>';
  }
}

std::string splitInBlocks(const std::string& report, const std::vector<std::size_t>& cuts) {
  SegmentSplitter splitter;
  std::string described;
  std::size_t from = 0;
  ReportSegment segment;
  for (const std::size_t cut : cuts) {
    startBlock(splitter, std::string_view(report).substr(from, cut - from), false);
    while (nextSegment(splitter, segment)) describe(segment, described);
    from = cut;
  }
  startBlock(splitter, std::string_view(report).substr(from), false);
  while (nextSegment(splitter, segment)) describe(segment, described);
  startBlock(splitter, {}, true);
  while (nextSegment(splitter, segment)) describe(segment, described);
  return described;
}

TEST(ReportSegments, SplitsTextFromCodes) {
  struct Case {
    std::string report;
    std::string segments;
  };
  const Case cases[] = {
      {"", ""},
      {"@X0D  Title\r\n", "[0D]<  Title\r\n>"},
      {"  @X0DName@X0B@X0E", "<  >[0D]<Name>[0B][0E]"},
      {"@@X0D@X@X1F", "<@>[0D]<@X>[1F]"},
      {"a@X0Gb@X0\r\n@X", "<a@X0Gb@X0\r\n@X>"},
      {"@X0", "<@X0>"},
      {std::string("\0@X\xff" "0", 5), std::string("<\0@X\xff" "0>", 7)},
  };
  for (const Case& c : cases) EXPECT_EQ(splitInBlocks(c.report, {}), c.segments) << c.report;
}

TEST(ReportSegments, BlockEndsNeverChangeTheSegments) {
  // Every way of cutting into two and three blocks, through codes, cut
  // codes and codes that turn out to be text.
  const std::string report = "a@X0D@X@X1Fb@X0@@X9";
  const std::string whole = splitInBlocks(report, {});
  ASSERT_EQ(whole, "<a>[0D]<@X>[1F]<b@X0@@X9>");
  for (std::size_t first = 0; first <= report.size(); ++first) {
    EXPECT_EQ(splitInBlocks(report, {first}), whole) << first;
    for (std::size_t second = first; second <= report.size(); ++second)
      EXPECT_EQ(splitInBlocks(report, {first, second}), whole) << first << " " << second;
  }
}

}  // namespace
}  // namespace quilmar::view
