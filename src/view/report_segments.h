// A report split into its plain text and its colour codes, block by block,
// so that it can be shown in constant memory however long it is.
#ifndef QUILMAR_VIEW_REPORT_SEGMENTS_H_
#define QUILMAR_VIEW_REPORT_SEGMENTS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "view/colour_code.h"

namespace quilmar::view {

/// A run of plain bytes, or one colour code (then `text` is its four bytes).
struct ReportSegment {
  std::string_view text;
  std::optional<ColourCode> code;
};

/// The state of splitting: the start of a code cut by the end of the last
/// block is held back and joined to the next block, so that a code reads
/// the same wherever the blocks happen to end.
struct SegmentSplitter {
  std::string heldBack;
  std::string joined;
  std::string_view current;
  std::size_t at = 0;
  std::size_t end = 0;
};

/// Takes the next block of the report. With `last`, no more bytes follow
/// and nothing is held back: an unfinished code is text.
void startBlock(SegmentSplitter& splitter, std::string_view block, bool last);

/// The next segment of the current block into `segment`; false once the block
/// is used up. A segment points into the block or the splitter and stays
/// valid until the next startBlock.
bool nextSegment(SegmentSplitter& splitter, ReportSegment& segment);

}  // namespace quilmar::view

#endif  // QUILMAR_VIEW_REPORT_SEGMENTS_H_
