/*
 * Cuts each block into text runs and colour codes. startBlock sets the range to read and
 * nextSegment moves `at` through it until `end`; it should be drained before the next block
 * starts, or the rest is lost.
 */
#include "view/report_segments.h"

namespace quilmar::view {

void startBlock(SegmentSplitter& splitter, std::string_view block, bool last) {
  if (splitter.heldBack.empty()) {
    splitter.current = block;
  } else {
    // `current` will point into `joined`, so `heldBack` can be overwritten below without
    // disturbing it.
    splitter.joined.assign(splitter.heldBack);
    splitter.joined.append(block);
    splitter.current = splitter.joined;
  }
  const std::size_t hold = last ? 0 : unfinishedCodeLength(splitter.current);
  splitter.end = splitter.current.size() - hold;
  splitter.heldBack.assign(splitter.current.substr(splitter.end));
  splitter.at = 0;
}

bool nextSegment(SegmentSplitter& splitter, ReportSegment& segment) {
  if (splitter.at >= splitter.end) return false;
  const std::string_view rest = splitter.current.substr(splitter.at, splitter.end - splitter.at);
  if (const std::optional<ColourCode> code = colourCodeAt(rest)) {
    segment = {rest.substr(0, kColourCodeLength), code};
    splitter.at += kColourCodeLength;
    return true;
  }
  // The search starts at 1 because position 0 begins no code; this also keeps every text segment
  // non-empty.
  std::size_t next = rest.find('@', 1);
  while (next != std::string_view::npos && !colourCodeAt(rest.substr(next)))
    next = rest.find('@', next + 1);
  if (next == std::string_view::npos) next = rest.size();
  segment = {rest.substr(0, next), std::nullopt};
  splitter.at += next;
  return true;
}

}  // namespace quilmar::view
