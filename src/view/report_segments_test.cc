#include "view/report_segments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quilmar::view {
namespace {

// The pieces as "[XY]" for a code (background, foreground) and "<text>" for
// text, so that a whole split reads as one string. Text pieces in a row
// are joined: where a text run is cut does not matter to a view.
void describe(const ReportPiece& piece, std::string& described) {
  if (piece.code) {
    const char digits[] = "0123456789ABCDEF";
    described += std::string("[") + digits[piece.code->background] +
                 digits[piece.code->foreground] + "]";
  } else if (!described.empty() && described.back() == '>') {
    described.pop_back();
    described.append(piece.text);
    described += '>';
  } else {
    described += '<';
    described.append(piece.text);
    described += '>';
  }
}

std::string splitInBlocks(const std::string& report, const std::vector<std::size_t>& cuts) {
  PieceSplitter splitter;
  std::string described;
  std::size_t from = 0;
  ReportPiece piece;
  for (const std::size_t cut : cuts) {
    startBlock(splitter, std::string_view(report).substr(from, cut - from), false);
    while (nextPiece(splitter, piece)) describe(piece, described);
    from = cut;
  }
  startBlock(splitter, std::string_view(report).substr(from), false);
  while (nextPiece(splitter, piece)) describe(piece, described);
  startBlock(splitter, {}, true);
  while (nextPiece(splitter, piece)) describe(piece, described);
  return described;
}

TEST(ReportPieces, SplitsTextFromCodes) {
  struct Case {
    std::string report;
    std::string pieces;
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
  for (const Case& c : cases) EXPECT_EQ(splitInBlocks(c.report, {}), c.pieces) << c.report;
}

TEST(ReportPieces, BlockEndsNeverChangeThePieces) {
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
