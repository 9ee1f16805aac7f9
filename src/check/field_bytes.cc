#include "check/field_bytes.h"

#include <algorithm>

#include "check/line_shape.h"
#include "check/record_shift.h"

namespace quilmar {

FieldFacts observeField(CheckRun& run, uint64_t from, uint64_t to, bool isNumber, bool read) {
  FieldReader& fields = run.reader.fields;
  const FieldBounds& bounds = fields.lastField;
  // A read that failed before the field's first byte after its blanks left
  // the bounds of the field before.
  const bool started = bounds.textStart >= from && bounds.textStart < to;
  FieldFacts facts;
  CheckCursor& cursor = run.cursor;
  LineCount& lines = cursor.lines;
  // Only blanks stand before the text: no line starts there.
  facts.first = started ? bounds.textStart : to;
  facts.firstAt = positionOf(lines, facts.first);
  const bool quoted = started && bounds.quoted;
  // The line feed that belongs to the field's line end, when it ended at
  // one: the reader's rule for a line feed right after a carriage return.
  // Any other line feed in the field ends nothing for quilmar.
  const bool endedAtLineEnd = (read || started) && bounds.end == FieldEnd::kLineEnd &&
                              bounds.endAt >= from && bounds.endAt < to;
  const uint64_t lineEndFeed = endedAtLineEnd ? bounds.endAt + 1 : UINT64_MAX;
  // The byte that ended it, or the line end's last byte.
  const uint64_t endAt = !read || bounds.end == FieldEnd::kEndOfData ? to
                         : bounds.end == FieldEnd::kLineEnd          ? to - 1
                                                                     : bounds.endAt;
  for (uint64_t at = from; at < to;) {
    const std::string_view chunk = windowBytes(
        run.window, at, static_cast<size_t>(std::min<uint64_t>(to - at, FileWindow::kLongestView)));
    if (chunk.empty()) break;  // the file changed under the check
    uint64_t next = at + chunk.size();
    for (size_t i = 0; i < chunk.size(); ++i) {
      const unsigned char byte = static_cast<unsigned char>(chunk[i]);
      const uint64_t offset = at + i;
      const EditorPosition here{lines.line, offset - lines.lineStart + 1};
      if (byte != ' ' && byte != '\r' && byte != '\n') facts.content = true;
      if (byte == '\r') ++facts.lineEnds;
      if (byte == 0) {
        if (Finding* shown = newFinding(run.findings, FindingKind::kNulByte, offset, here))
          shown->message = "NUL byte: quilmar drops it from the " +
                           std::string(kFieldNames[run.current.field]) + "; delete it";
      }
      if (offset == endAt) facts.endAt = here, facts.endOffset = offset;
      bool lineAlone = false;
      if (byte == '\n') {
        const bool loneLineFeed = offset != lineEndFeed && !quoted;
        if (loneLineFeed && facts.loneLineFeedAt.line == 0) {
          facts.loneLineFeedAt = here;
          facts.loneLineFeedOffset = offset;
        }
        ++lines.line;
        lines.lineStart = offset + 1;
        // A line that starts inside a record out of place, or inside the
        // record a line feed runs on, is read on its own as well; the line
        // after the record's own line end is in place.
        const bool endsRecord = isNumber && offset == lineEndFeed;
        lineAlone = (cursor.inShift || loneLineFeed) && !endsRecord;
      }
      cursor.byteBeforePrevious = cursor.previousByte;
      cursor.previousByte = byte;
      if (lineAlone) {
        // The window may move for the line: the rest of the field is
        // viewed again after it.
        readLineAlone(run, offset + 1);
        next = offset + 1;
        break;
      }
    }
    at = next;
  }
  lines.offset = to;
  if (endAt == to) facts.endAt = positionOf(lines, to), facts.endOffset = to;
  if (read) facts.end = atEnd(fields) ? FieldEnd::kEndOfData : bounds.end;
  return facts;
}

}  // namespace quilmar
