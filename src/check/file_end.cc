/*
 * Words the findings about where the data stops: a record cut short, a closing run of NUL bytes,
 * and bytes behind an end-of-file mark. The functions read the record in progress and the window
 * from the shared CheckRun and add to its findings. The padding finding covers the early end of
 * the same record, so the two are tied by that record's start offset.
 */
#include "check/file_end.h"

#include <string>

#include "check/finding_words.h"
#include "check/line_shape.h"
#include "platform/native_conventions.h"
#include "textio/file_window.h"
#include "textio/field_reader.h"

namespace quilmar {

void noteEarlyEnd(CheckRun& run) {
  const RecordInCheck& record = run.current;
  std::string message;
  // True when the reader consumed no byte since the record's start, so the data ended exactly
  // where the record would begin.
  const bool nothingRead = record.start == consumedBytes(run.reader.fields);
  // The order of the cases matters: this one takes blanks in a file without any record, the next a
  // record with bytes of its own, and the last is left with blanks after a complete record.
  if (!record.content && record.number == 0 && !nothingRead) {
    // No record at all: nothing before it was complete.
    message = "the file holds no record, only ";
    message += record.lineEnds == 0 ? "blanks"
                                    : countOf(static_cast<int64_t>(record.lineEnds), "blank line",
                                              "blank lines");
    message += "; quilmar needs two records at least";
  } else if (record.content) {
    message = "the file ends inside this record, ";
    // The field index is the one being read when the data ended, so the last complete field is one
    // before it: a failure at index 2 names entry 1. At index 0 there is none to name, and the
    // subtraction would index before the table.
    message += record.field == 0 ? "before its date"
                                 : "after its " + std::string(kFieldNames[record.field - 1]);
    message += ": every record needs five fields; complete the record or delete it";
  } else if (nothingRead && record.number == 0) {
    message = "the file holds no record; quilmar needs two at least";
  } else if (nothingRead) {
    message = "the file holds one record only: quilmar always reads a second one; add a record";
  } else {
    message = "the file goes on after its last complete record";
    message += record.lineEnds == 0 ? " with blanks: they start"
               : record.lineEnds == 1
                   ? " with a blank line: it starts"
                   : " with " + withThousands(static_cast<int64_t>(record.lineEnds)) +
                         " blank lines: they start";
    message += " one more record, which the file cuts short; delete what follows the last "
               "record's line end";
  }
  addFinding(run.findings, FindingKind::kFileEndsEarly, record.start, record.at, std::move(message));
}

void noteNulPadding(CheckRun& run, uint64_t start, EditorPosition at, uint64_t count, bool cutsRecord) {
  const RecordInCheck& record = run.current;
  // The first byte after the run is either the end-of-file mark or nothing at all, which decides
  // how the message names the end.
  const bool atMark = windowByte(run.window, start + count) == kEndOfFileMark;
  const std::string nuls = countOf(static_cast<int64_t>(count), "NUL byte", "NUL bytes");
  const std::string toEnd = std::string(" from here to the ") + (atMark ? "end-of-file mark" : "end of the file");
  std::string message;
  // Where the record has bytes before the NULs, the cut goes at the record's start, since cutting
  // at the first NUL would leave a partial record behind. Otherwise the first NUL is the place.
  if (cutsRecord)
    message = "the record at " + std::to_string(record.at.line) + ":" +
              std::to_string(record.at.column) + " is cut here, and " + nuls + " fill the file" +
              toEnd + " (its last blocks zero-filled by a crash): quilmar reads them into the "
              "record, which the file cuts short; keep the complete records: " +
              fileCut(record.start);
  else
    message = nuls + toEnd + " (a file made to its full size before it was written, or whose last "
              "blocks a crash left zero-filled): quilmar reads them as the start of " +
              (record.number == 0 ? "a" : "one more") +
              " record, which the file cuts short; cut the file here: " + fileCut(start);
  addFinding(run.findings, FindingKind::kNulPadding, start, at, std::move(message));
  // The cover starts at the record, not at the first NUL, because noteEarlyEnd places its finding
  // at the record's start.
  coverFindings(run.findings, Cover{FindingKind::kNulPadding, kindsOf({FindingKind::kFileEndsEarly}),
                                    record.start});
}

void noteEndMark(CheckRun& run) {
  const uint64_t end = run.readEnd;
  if (windowByte(run.window, end) != kEndOfFileMark) return;
  // The mark itself is taken off: with the mark at offset 100, a file of 101 bytes gives 0 and no
  // finding, one of 103 bytes gives 2.
  const uint64_t after = fileSize(run.window) - end - 1;
  if (after == 0) return;
  addFinding(run.findings, FindingKind::kEndMark, end, positionOf(run.cursor.lines, end),
             "end-of-file mark: quilmar reads nothing after it, and " +
                 countOf(static_cast<int64_t>(after), "byte follows", "bytes follow") +
                 "; delete the mark, or what follows it");
}

}  // namespace quilmar
