#include "check/field_bytes.h"

#include <algorithm>

#include "check/record_shift.h"

namespace quilmar {

FieldFacts observeField(CheckRun& run, uint64_t from, uint64_t to, bool isNumber) {
  FieldFacts facts;
  facts.first = to;
  bool seenNonBlank = false, quoted = false, textEnded = false;
  LineCount& lines = run.lines;
  for (uint64_t at = from; at < to;) {
    const std::string_view chunk = windowBytes(
        run.window, at, static_cast<size_t>(std::min<uint64_t>(to - at, FileWindow::kLongestView)));
    if (chunk.empty()) break;  // the file changed under the check
    uint64_t next = at + chunk.size();
    for (size_t i = 0; i < chunk.size(); ++i) {
      const unsigned char byte = static_cast<unsigned char>(chunk[i]);
      const uint64_t offset = at + i;
      const EditorPosition here{lines.line, offset - lines.lineStart + 1};
      if (!seenNonBlank && byte != ' ') {
        seenNonBlank = true;
        facts.first = offset;
        facts.firstAt = here;
        quoted = !isNumber && byte == '"';
      }
      if (seenNonBlank && !textEnded) {
        if (byte == ',' || byte == '\r' || byte == '\n' || byte == 0 || (isNumber && byte == ' ') ||
            facts.text.size() == 64)
          textEnded = true;
        else
          facts.text += static_cast<char>(byte);
      }
      if (byte != ' ' && byte != '\r' && byte != '\n') facts.content = true;
      if (byte == '\r') ++facts.lineEnds;
      if (byte == 0) {
        if (showsNext(run.findings, FindingKind::kNulByte))
          addFinding(run.findings, FindingKind::kNulByte, offset, here,
                     "NUL byte: quilmar drops it from the " +
                         std::string(kFieldNames[run.field]) + "; delete it");
        else
          countFinding(run.findings, FindingKind::kNulByte, here);
      }
      bool lineAlone = false;
      if (byte == '\n') {
        const bool loneLineFeed = run.previousByte != '\r' && !quoted;
        if (loneLineFeed && facts.loneLineFeedAt.line == 0) {
          facts.loneLineFeedAt = here;
          facts.loneLineFeedOffset = offset;
        }
        ++lines.line;
        lines.lineStart = offset + 1;
        // A line that starts inside a record out of place, or inside the
        // record a line feed runs on, is read on its own as well; the line
        // after the record's own line end is in place.
        const bool endsRecord = isNumber && offset + 1 == to && run.previousByte == '\r';
        lineAlone = (run.inShift || loneLineFeed) && !endsRecord;
      }
      if (offset + 1 == to) facts.endAt = here, facts.endOffset = offset;
      if (offset + 2 == to && byte == '\r') facts.endAt = here, facts.endOffset = offset;
      run.byteBeforePrevious = run.previousByte;
      run.previousByte = byte;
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
  if (!seenNonBlank) facts.firstAt = positionOf(lines, to);

  const int next = windowByte(run.window, to);
  if (next < 0 || next == kEndOfFileMark)
    facts.end = FieldEnd::kEndOfData;
  else if (run.previousByte == ',')
    facts.end = FieldEnd::kComma;
  else if (run.previousByte == '\r' || (run.previousByte == '\n' && run.byteBeforePrevious == '\r'))
    facts.end = FieldEnd::kLineEnd;
  else
    facts.end = FieldEnd::kHandedBack;
  return facts;
}

}  // namespace quilmar
