#include "check/field_bytes.h"

#include <algorithm>

#include "check/line_shape.h"
#include "check/file_end.h"
#include "check/record_shift.h"
#include "report/tracking_record.h"

namespace quilmar {

namespace {

// Tells the `count` NUL bytes from `start`, at `at` on one line, in the
// field being read: a note where the field never reaches the report.
void tellNuls(CheckRun& run, uint64_t start, EditorPosition at, uint64_t count) {
  const int field = run.current.field;
  const bool discarded = field < kMinutesField && !reachesReport(static_cast<RecordText>(field));
  const FindingKind kind = discarded ? FindingKind::kNulDiscarded : FindingKind::kNulByte;
  for (uint64_t i = 0; i < count; ++i) {
    Finding* shown = newFinding(run.findings, kind, start + i, EditorPosition{at.line, at.column + i});
    if (shown == nullptr) continue;
    shown->message =
        discarded ? "NUL byte in the " + std::string(kFieldNames[field]) +
                        ", which quilmar reads and discards: nothing in the report changes"
                  : "NUL byte: quilmar drops it from the " + std::string(kFieldNames[field]) +
                        "; delete it";
  }
}

}  // namespace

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
  // A run of NULs is told once a byte other than NUL follows it, so that
  // the run the data ends in before the record does is told as the padding
  // it is (noteNulPadding).
  uint64_t nulStart = 0, nuls = 0;
  EditorPosition nulAt;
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
        if (nuls++ == 0) nulStart = offset, nulAt = here;
      } else if (nuls != 0) {
        tellNuls(run, nulStart, nulAt, nuls);
        nuls = 0;
      }
      if (offset == endAt) facts.endAt = here, facts.endOffset = offset;
      bool lineAlone = false;
      if (byte == '\n') {
        const bool loneLineFeed = offset != lineEndFeed && !quoted;
        if (loneLineFeed && facts.loneLineFeedAt.line == 0) {
          facts.loneLineFeedAt = here;
          facts.loneLineFeedOffset = offset;
        }
        if (loneLineFeed) ++run.findings.loneLineFeeds;
        if (cursor.previousByte == '\r' && cursor.byteBeforePrevious == '\r')
          ++run.findings.crCrLfLineEnds;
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
  if (nuls != 0) {
    const int after = windowByte(run.window, to);
    // The data ends in them before the record does: quilmar fails there.
    const bool recordCut = !read || run.current.field < kMinutesField;
    if (recordCut && nulStart + nuls == to && (after < 0 || after == kEndOfFileMark))
      noteNulPadding(run, nulStart, nulAt, nuls, run.current.content || facts.first < nulStart);
    else
      tellNuls(run, nulStart, nulAt, nuls);
  }
  lines.offset = to;
  if (endAt == to) facts.endAt = positionOf(lines, to), facts.endOffset = to;
  if (read) facts.end = atEnd(fields) ? FieldEnd::kEndOfData : bounds.end;
  return facts;
}

}  // namespace quilmar
