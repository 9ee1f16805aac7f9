/*
 * Judges the form a file was saved in from a sample of its start, then tells it in two steps.
 * noteFileStart stores encoding, separator and header row length in run.saved, and registers
 * covers so that the findings which follow from them are counted under one cause. tellFileStart
 * words the byte order mark and the header row later, because its messages quote what reading the
 * first record put into the totals and the door table.
 */
#include "check/file_start.h"

#include <algorithm>
#include <string>

#include "check/finding_words.h"
#include "check/header_row.h"
#include "companion_text.h"
#include "platform/native_conventions.h"
#include "textio/file_window.h"

namespace quilmar {

namespace {

constexpr EditorPosition kFileStart{1, 1};

// What the records of a file saved with another separator show follows
// from it: every line is read as part of some other record.
constexpr FindingKinds kSeparatorCovers =
    kRecordsMovedKinds | kMinutesKinds | kDoorNameKinds |
    kindsOf({FindingKind::kEmptyRecord, FindingKind::kFileEndsEarly, FindingKind::kQuoteInQuotes,
             FindingKind::kJoinedRecords});

std::string utf16Message(const FileEncoding& encoding) {
  const bool bigEndian = encoding.encoding == TextEncoding::kUtf16BigEndian;
  const bool marked = encoding.markBytes != 0;
  return std::string("the file is UTF-16, ") + (bigEndian ? "big" : "little") + " endian, " +
         (marked ? "after its byte order mark" : "without a byte order mark") +
         ": two bytes a character, one of them NUL for the letters and digits of a tracking "
         "file, where quilmar reads one byte a character and drops the NULs, so that no field "
         "reads as written; convert the file to one byte a character: " +
         utf16Conversion(marked, bigEndian) +
         " (in Notepad: Save As, with Encoding \"ANSI\")";
}

// Called only for a separator other than the comma, so whatever is not a tab is named as
// semicolons.
std::string separatorName(char separator) { return separator == '\t' ? "tabs" : "semicolons"; }

}  // namespace

void noteFileStart(CheckRun& run) {
  SavedForm& saved = run.saved;
  const std::string_view start = windowBytes(run.window, 0, kFileStartBytes);
  // A view shorter than what was asked for means the sample holds the whole file; a file of
  // exactly kFileStartBytes bytes does not count as whole.
  const bool wholeFile = start.size() < kFileStartBytes;
  saved.encoding = fileEncoding(start.substr(0, std::min(start.size(), kEncodingSampleBytes)));
  const TextEncoding encoding = saved.encoding.encoding;
  if (encoding == TextEncoding::kUtf16LittleEndian || encoding == TextEncoding::kUtf16BigEndian) {
    addFinding(run.findings, FindingKind::kUtf16, 0, kFileStart, utf16Message(saved.encoding));
    // Nothing else the check finds in it is what its owner wrote.
    coverFindings(run.findings, Cover{FindingKind::kUtf16, kEveryRecordKind});
    // Separator and header row are not looked for in UTF-16, where the NULs between the characters
    // would spoil a search by single bytes.
    return;
  }
  // Offsets found in the text count from behind the mark, so the mark's length is added back
  // wherever a file offset is needed.
  const size_t mark = saved.encoding.markBytes;
  const std::string_view text = start.substr(mark);
  saved.separator = guessSeparator(text, wholeFile);
  const char separator = saved.separator.separator;
  if (separator != ',') {
    const size_t at = saved.separator.firstAt;
    const std::string_view before = text.substr(0, at);
    const size_t lineStart = before.find_last_of('\n');
    // The line is one more than the line feeds before the separator. On the first line the mark's
    // bytes count as columns: a 3-byte mark and index 8 give column 12. On a later line the column
    // counts from the last line feed: one at index 20 and the separator at 25 give column 5.
    const EditorPosition place{1 + static_cast<uint64_t>(std::count(before.begin(), before.end(), '\n')),
                               (lineStart == std::string_view::npos ? mark + at : at - lineStart - 1) + 1};
    addFinding(run.findings, FindingKind::kOtherSeparator, mark + at, place,
               separatorName(separator) + " separate the fields of every line, and quilmar "
               "separates fields at commas only: it reads the fields of several lines as one "
               "record; save the file as CSV with ',' as the field delimiter, or, where no "
               "field holds a comma: " + separatorReplacement(separator));
    coverFindings(run.findings, Cover{FindingKind::kOtherSeparator, kSeparatorCovers});
  }
  // Zero means no header row. Otherwise the cover runs from the file's first byte through the mark
  // and the row, so findings on later lines stay on their own.
  saved.headerBytes = headerRowBytes(text, separator);
  // What quilmar makes of the header row is told with it.
  if (saved.headerBytes != 0)
    coverFindings(run.findings, Cover{FindingKind::kHeaderRow, kEveryRecordKind, 0, mark + saved.headerBytes});
}

void tellFileStart(CheckRun& run, bool read) {
  SavedForm& saved = run.saved;
  if (saved.told) return;
  // Set before anything is added, so that a second call adds nothing.
  saved.told = true;
  if (saved.encoding.encoding == TextEncoding::kUtf8) {
    std::string message =
        "UTF-8 byte order mark (EF BB BF) before the first record: quilmar takes its three "
        "bytes into the first date";
    // The date is quoted only when the caller says the record was read.
    if (read)
      message += ", and the report's header shows them to every caller, From " +
                 quotedText(run.totals.fromDate);
    message += "; remove the mark: " + utf8MarkRemoval() +
               " (in Notepad: Save As, with Encoding \"UTF-8\", not \"UTF-8 with BOM\")";
    addFinding(run.findings, FindingKind::kUtf8Mark, 0, kFileStart, std::move(message));
  }
  if (saved.headerBytes != 0) {
    std::string message = "the first line is a header row of column names, which quilmar reads as a record";
    // The row's end as a file offset: a 3-byte mark and a row of 40 bytes give 43. If the cursor
    // stands at a line start at just that offset, the row was read as one whole record, and the
    // table's first name comes from it. This holds only while the cursor has not moved on to the
    // next record.
    const uint64_t lineEnd = saved.encoding.markBytes + saved.headerBytes;
    if (read && run.cursor.atLineStart && run.cursor.lines.offset == lineEnd)
      message += ": the report counts a door named " + quotedText(run.table.name[0]) +
                 " and its dates run from " + quotedText(run.totals.fromDate);
    else
      message += " that ends past the line, and the records after it out of place";
    message += "; delete the line: " + firstLineRemoval();
    addFinding(run.findings, FindingKind::kHeaderRow, 0, kFileStart, std::move(message));
  }
}

}  // namespace quilmar
