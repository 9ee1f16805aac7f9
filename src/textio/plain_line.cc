/*
 * Keeps the reader's position and its place in the block's structural list in step, listing a
 * block at most once and moving the place forward as lines are consumed.
 */
#include "textio/plain_line.h"

namespace quilmar {

void endPlainLineRun(FieldReader& reader, const PlainLineRun& run) {
  if (run.start == reader.position) return;
  reader.position = run.start;
  reader.rawLength = 0;
  reader.rawCopied = false;
  // The run's next entry belongs to its next first byte, so placeListIfMoved finds both in step
  // and skips the scan.
  reader.structurals.next = run.entry;
  reader.structurals.nextAt = run.start;
}

namespace plain_line_detail {

void markBlock(FieldReader& reader) {
  markStructurals(reader.block.get(), reader.length, reader.structurals.masks.get());
  reader.structurals.marked = true;
}

void placeList(FieldReader& reader) {
  BlockStructurals& structurals = reader.structurals;
  if (!structurals.listed) {
    structurals.listCount = indexStructurals(reader.block.get(), reader.length,
                                             structurals.list.get(), structurals.kinds.get());
    structurals.listed = true;
    structurals.next = 0;
    structurals.nextAt = 0;
  }
  // A saved place beyond the position could skip entries, so the scan then restarts at 0. With
  // entries 5, 9, 14 and position 10, it stops at index 2.
  size_t next = structurals.nextAt <= reader.position ? structurals.next : 0;
  while (next < structurals.listCount && structurals.list[next] < reader.position) ++next;
  structurals.next = next;
  structurals.nextAt = reader.position;
}

}  // namespace plain_line_detail

}  // namespace quilmar
