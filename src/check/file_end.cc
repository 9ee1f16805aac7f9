#include "check/file_end.h"

#include <string>

#include "check/field_bytes.h"
#include "check/finding_words.h"
#include "check/line_shape.h"

namespace quilmar {

void noteEarlyEnd(CheckRun& run) {
  std::string message;
  const bool nothingRead = run.recordStart == consumedBytes(run.reader.fields);
  if (run.recordContent) {
    message = "the file ends inside this record, ";
    message += run.field == 0 ? "before its date"
                              : "after its " + std::string(kFieldNames[run.field - 1]);
    message += ": every record needs five fields; complete the record or delete it";
  } else if (nothingRead && run.recordNumber == 0) {
    message = "the file holds no record; quilmar needs two at least";
  } else if (nothingRead) {
    message = "the file holds one record only: quilmar always reads a second one; add a record";
  } else {
    message = "the file goes on after its last complete record";
    message += run.recordLineEnds == 0 ? " with blanks: they start"
               : run.recordLineEnds == 1
                   ? " with a blank line: it starts"
                   : " with " + withThousands(static_cast<int64_t>(run.recordLineEnds)) +
                         " blank lines: they start";
    message += " one more record, which the file cuts short; delete what follows the last "
               "record's line end";
  }
  addFinding(run.findings, FindingKind::kFileEndsEarly, run.recordStart, run.recordAt,
             std::move(message));
}

void noteEndMark(CheckRun& run) {
  const uint64_t end = run.readEnd;
  if (windowByte(run.window, end) != kEndOfFileMark) return;
  const uint64_t after = fileSize(run.window) - end - 1;
  if (after == 0) return;
  addFinding(run.findings, FindingKind::kEndMark, end, positionOf(run.lines, end),
             "end-of-file mark: quilmar reads nothing after it, and " +
                 countOf(static_cast<int64_t>(after), "byte follows", "bytes follow") +
                 "; delete the mark, or what follows it");
}

void noteZeroTotal(CheckRun& run) {
  addFinding(run.findings, FindingKind::kZeroTotal, UINT64_MAX, EditorPosition{},
             "the minutes add up to 0: quilmar writes the report's ten header lines and then "
             "fails on the first door's share of the minutes");
}

}  // namespace quilmar
