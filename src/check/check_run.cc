#include "check/check_run.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "check/field_bytes.h"
#include "check/finding_words.h"
#include "check/inner_quote.h"
#include "check/line_shape.h"
#include "check/findings.h"
#include "check/minutes_findings.h"
#include "check/record_shift.h"
#include "check/table_findings.h"
#include "report/door_table.h"
#include "report/plain_block.h"
#include "report/record_loop.h"
#include "report/tracking_reader.h"
#include "textio/field_reader.h"
#include "textio/file_window.h"
#include "textio/text_storage.h"

namespace quilmar {

namespace {

// The field just read, `field` of the record, from `from` to where the
// reader stands now.
void afterField(CheckRun& run, int field, uint64_t from, bool first) {
  CheckCursor& cursor = run.cursor;
  RecordInCheck& record = run.current;
  const uint64_t to = consumedBytes(run.reader.fields);
  const bool isNumber = field == kMinutesField;
  const bool startedAtLineStart = cursor.atLineStart;
  const int byteBefore = cursor.previousByte;
  const FieldFacts facts = observeField(run, from, to, isNumber, /*read=*/true);
  record.content = record.content || facts.content;
  record.lineEnds += facts.lineEnds;
  // At the end of the data too: the record after it, which the file does
  // not hold, would start at a line's start.
  cursor.atLineStart = facts.end == FieldEnd::kEndOfData || facts.end == FieldEnd::kLineEnd;
  if (field == kDoorName) record.doorNameAt = facts.firstAt;

  if (facts.loneLineFeedAt.line != 0)
    noteCause(run, Cause{Cause::kLineFeed, facts.loneLineFeedAt, facts.loneLineFeedOffset, field, {}, {}});
  if (startedAtLineStart && !facts.content && facts.end == FieldEnd::kLineEnd) {
    // An empty field that ends at a line end: a blank line, or a second
    // carriage return right after the one that ended the field before.
    const Cause::Kind kind = byteBefore == '\r' ? Cause::kCrCrLf : Cause::kBlankLine;
    noteCause(run, Cause{kind, facts.firstAt, facts.first, field, {}, {}});
  } else if (!isNumber && facts.end == FieldEnd::kLineEnd) {
    noteCause(run, Cause{Cause::kShortLine, facts.endAt, facts.endOffset, field, {}, {}});
  }
  // A quoted text that the reader ends at a quote with more of the field
  // after it, in a record in place.
  if (!isNumber && facts.end == FieldEnd::kNextField && run.reader.fields.lastField.quoted &&
      !cursor.inShift && record.cause.kind == Cause::kNone)
    noteInnerQuote(run, field);
  if (isNumber) afterMinutes(run, facts, first);
}

// A plain line, [start, end): one whole record on one line, its five
// fields between four commas and a carriage return, nothing else in it
// with a rule of its own. It lies in the reader's block, which still holds
// it.
void afterPlainLine(CheckRun& run, uint64_t start, uint64_t end) {
  CheckCursor& cursor = run.cursor;
  RecordInCheck& record = run.current;
  const FieldReader& fields = run.reader.fields;
  const std::string_view line{
      reinterpret_cast<const char*>(fields.block.get() + (start - fields.blockStart)),
      static_cast<size_t>(end - start)};
  const bool lineFeed = line.back() == '\n';
  record.content = true;
  record.lineEnds = 1;
  // Its minutes are a number the quick path takes (quickNumber): digits,
  // with a point or none, which read as a number as written, so there is
  // nothing to tell of them (minutes_text_test holds the two together).
  // Where its door name and minutes stand is wanted only for a new door,
  // minutes that are not whole, or a failure.
  record.plainLine = line;
  record.plainLineAt = positionOf(cursor.lines, start);
  record.doorNameAt = EditorPosition{};
  record.minutesAt = EditorPosition{};

  cursor.byteBeforePrevious = static_cast<unsigned char>(line[line.size() - 2]);
  cursor.previousByte = static_cast<unsigned char>(line.back());
  cursor.lines.offset = end;
  if (lineFeed) {
    ++cursor.lines.line;
    cursor.lines.lineStart = end;
  }
  cursor.atLineStart = true;
}

// Before a record: where it starts, and whether it starts inside a line.
void startRecord(CheckRun& run) {
  RecordInCheck& record = run.current;
  record.start = consumedBytes(run.reader.fields);
  record.at = positionOf(run.cursor.lines, record.start);
  record.content = false;
  record.lineEnds = 0;
  record.cause = Cause{};
  // Nothing before the record is looked at again.
  keepWindowFrom(run.window, record.start);
  // A record that starts inside a line is out of place.
  if (!run.cursor.atLineStart) startRecordShift(run);
}

// After a complete record: what it moves, and an empty one.
void endRecord(CheckRun& run) {
  // One in place that ends inside a line, or one out of place that ends at
  // a line's end.
  if (run.cursor.atLineStart == run.cursor.inShift) endRecordShift(run);
  const RecordInCheck& record = run.current;
  if (record.content) return;
  if (Finding* shown = newFinding(run.findings, FindingKind::kEmptyRecord, record.start, record.at))
    shown->message = "a record of " +
                     countOf(static_cast<int64_t>(record.lineEnds), "blank line", "blank lines") +
                     " and empty fields: the report will count a door with an empty name, 0 "
                     "minutes and an empty date; delete the blank lines";
}

// Reads one record field by field, each field's bytes looked at.
void readRecordFields(CheckRun& run, bool first) {
  RecordInCheck& record = run.current;
  for (int field = 0; field <= kMinutesField; ++field) {
    record.field = field;
    record.fieldStart = consumedBytes(run.reader.fields);
    if (field < kMinutesField)
      readRecordText(run.reader, run.record, static_cast<RecordText>(field));
    else if (first)
      run.record.wholeMinutes = readLong(run.reader.fields);
    else
      run.record.minutes = readSingle(run.reader.fields);
    afterField(run, field, record.fieldStart, first);
  }
}

// Reads a later record as quilmar reads it: a plain line in one step, any
// other record field by field.
void readCheckedRecord(CheckRun& run) {
  run.phase = CheckRun::kReading;
  startRecord(run);
  run.current.field = kMinutesField;
  if (readPlainRecord(run.reader, run.record))
    afterPlainLine(run, run.current.start, consumedBytes(run.reader.fields));
  else
    readRecordFields(run, false);
  endRecord(run);
}

// The most room quilmar's texts have taken, which the limits tell of
// (noteLimits).
void noteStoragePeak(CheckRun& run) {
  run.peakStorage = std::max(run.peakStorage, textStorageInUse());
}

// The block step of the check: quilmar's (report/plain_block), which takes
// the plain lines of a block in a run, and counts per run what the check
// would count per record. A plain line says nothing the check tells but
// what its door and minutes add, so the run hands back, to be read and
// added one record at a time, every record with something to tell or a
// place to keep: a door new to the table (where it stands), minutes that
// are not whole while their findings are still placed (the first few
// shown, then the first not shown), and a line whose texts could bring
// the text storage near its end (its peak is told). Every run also leaves
// out a date of another length, and holds no negative minutes: the quick
// path takes digits and a point only. A finding on a record that a plain
// line can hold must be among these, or counted per run (afterPlainRun).
PlainRunLimits checkedRunLimits(const CheckRun& run) {
  return {countsOnly(run.findings, FindingKind::kMinutesRounded), kStorageNearFull};
}

// Whether the block step may take the next records: they start at a
// line's start, so that a plain line is one record in place and one line,
// and only moves the cursor. No records are out of place there: a record
// out of place that ends at a line's end ends them (endRecord).
bool mayTakePlainRun(const CheckRun& run) { return run.cursor.atLineStart; }

// After the block step took `taken.records` plain lines, each ending in CR
// LF: the lines counted up to the last, which is then looked at as any
// plain line is (afterPlainLine); the minutes not whole among them
// counted; the storage's peak as it is after the run, inside which it
// stayed below where the limits tell of it (checkedRunLimits).
void afterPlainRun(CheckRun& run, const PlainRunTaken& taken) {
  CheckCursor& cursor = run.cursor;
  RecordInCheck& record = run.current;
  record.number += static_cast<int>(taken.records);
  if (taken.records > 1) {
    cursor.lines.line += taken.records - 1;
    cursor.lines.lineStart = taken.lastStart;
  }
  cursor.lines.offset = taken.lastStart;
  record.start = taken.lastStart;
  record.at = positionOf(cursor.lines, record.start);
  record.cause = Cause{};
  record.field = kMinutesField;
  keepWindowFrom(run.window, record.start);
  afterPlainLine(run, record.start, consumedBytes(run.reader.fields));
  if (taken.minutesNotWhole != 0)
    countFindings(run.findings, FindingKind::kMinutesRounded, taken.minutesNotWhole);
  noteStoragePeak(run);
}

// The record loop's steps for the check in turn: each record is added to
// the table, with what the rounding of its minutes adds; the plain records
// of a block at once.
struct CheckInTurn {
  using Run = CheckRun;
  static FieldReader& fieldsOf(Run& run) { return run.reader.fields; }
  static bool takePlainRun(Run& run, uint64_t stop) {
    if (!mayTakePlainRun(run)) return false;
    const PlainRunTaken taken = tallyPlainRecords(run.reader, run.record, run.table, run.totals,
                                                  stop, checkedRunLimits(run));
    if (taken.records == 0) return false;
    afterPlainRun(run, taken);
    return true;
  }
  static void readRecord(Run& run) {
    ++run.current.number;
    readCheckedRecord(run);
  }
  static void addRecord(Run& run) {
    run.phase = CheckRun::kAdding;
    const bool whole = isWholeMinutes(run.record.minutes);
    const SumsBefore before = whole ? SumsBefore{} : sumsBefore(run);
    const int16_t doorsBefore = run.table.count;
    quilmar::addRecord(run.table, run.totals, run.record);
    if (run.table.count != doorsBefore) noteDoorPlace(run, run.table.count);
    if (!whole) noteRounding(run, before);
    noteStoragePeak(run);
  }
  static bool atEnd(Run& run) {
    run.phase = CheckRun::kEndTest;
    return quilmar::atEnd(run.reader);
  }
};

// The record loop's steps in a piece: each record is tallied as quilmar's
// piece reader tallies it, with what the piece can tell of it alone: where
// a door new to the piece stands, and minutes that are not whole. What
// those add depends on the sums before the piece, which the piece does
// not know: a piece that holds them is taken only once no more of them
// are shown (piecePassesCheck), so that no message is needed. The plain
// records of a block at once, as in turn.
struct CheckInPiece {
  struct Run {
    CheckRun& check;
    PieceTally& tally;
  };
  static FieldReader& fieldsOf(Run& run) { return run.check.reader.fields; }
  static bool takePlainRun(Run& run, uint64_t) {
    CheckRun& check = run.check;
    if (!mayTakePlainRun(check)) return false;
    const PlainRunTaken taken = tallyPiecePlainRun(check.work, run.tally, checkedRunLimits(check));
    if (taken.records == 0) return false;
    afterPlainRun(check, taken);
    return true;
  }
  static void readRecord(Run& run) {
    ++run.check.current.number;
    readCheckedRecord(run.check);
  }
  static void addRecord(Run& run) {
    CheckRun& check = run.check;
    const bool whole = isWholeMinutes(check.record.minutes);
    const int16_t doorsBefore = check.table.count;
    tallyPieceRecord(check.work, run.tally);
    if (check.table.count != doorsBefore) noteDoorPlace(check, check.table.count);
    if (!whole)
      newFinding(check.findings, FindingKind::kMinutesRounded, check.current.start,
                 minutesPlace(check));
    noteStoragePeak(check);
  }
  static bool atEnd(Run& run) { return quilmar::atEnd(run.check.reader); }
};

}  // namespace

void checkFirstRecord(CheckRun& run) {
  run.phase = CheckRun::kReading;
  startRecord(run);
  readRecordFields(run, true);
  endRecord(run);
  run.phase = CheckRun::kAdding;
  startTable(run.table, run.totals, run.record);
  noteDoorPlace(run, 1);
  run.peakStorage = textStorageInUse();
}

bool checkInTurnBefore(CheckRun& run, uint64_t stop) {
  return readRecordsBefore<CheckInTurn>(run, stop);
}

bool checkPieceRecords(CheckRun& run, PieceTally& tally) {
  CheckInPiece::Run piece{run, tally};
  return readRecordsBefore<CheckInPiece>(piece, tally.stop);
}

}  // namespace quilmar
