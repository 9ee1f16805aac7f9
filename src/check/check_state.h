// What one check of a tracking file keeps, grouped by what owns each part:
// quilmar's own reading and writing, which the check runs as quilmar does;
// the file's bytes and where the check stands in them; and what the check
// finds, with what it keeps to find it. The units that note findings
// (file_start, field_bytes, inner_quote, record_shift, minutes_findings,
// table_findings, fatal_endings, file_end) work on it; the check's record
// loop (check_run) drives them.
#ifndef QUILMAR_CHECK_CHECK_STATE_H_
#define QUILMAR_CHECK_CHECK_STATE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/file_encoding.h"
#include "check/findings.h"
#include "check/line_count.h"
#include "check/separator_guess.h"
#include "report/door_table.h"
#include "report/piece_plan.h"
#include "report/piece_reader.h"
#include "report/piece_settings.h"
#include "report/report_writer.h"
#include "report/tracking_reader.h"
#include "textio/file_window.h"

namespace quilmar {

/// Where the check stands in the file between two records. The check of a
/// piece starts from it at the piece's start (cursorAtPieceStart) and hands
/// it on at the piece's end, so that it is the only state a piece takes
/// from the run or gives back.
struct CheckCursor {
  /// Lines counted up to here: from the file's start, or in a piece from 1
  /// at the piece's start.
  LineCount lines;
  /// The last two bytes counted, -1 before the file's start.
  int previousByte = -1;
  int byteBeforePrevious = -1;
  /// Whether the next field starts right after a line end (or the file's
  /// start): a record that does not starts inside a line.
  bool atLineStart = true;
  /// Whether the record read last is out of place.
  bool inShift = false;
};

/// The cursor at the start of a piece, which starts at `offset` right
/// after the line end a piece starts after (kPieceStartsAfter), at a line's
/// start and with no record out of place.
inline CheckCursor cursorAtPieceStart(uint64_t offset) {
  return CheckCursor{LineCount{offset, 1, offset}, kPieceStartsAfter[1], kPieceStartsAfter[0],
                     true, false};
}

/// Why the record after this one does not start at a line's start: the
/// byte that causes it, and the field it stands in.
struct Cause {
  enum Kind {
    kNone,
    kBlankLine,
    kCrCrLf,
    kLineFeed,
    kShortLine,
    kCommaInField,
    kSixthField,
    kMinutesEndEarly,
    kCommaInMinutes
  } kind = kNone;
  EditorPosition at;
  uint64_t offset = 0;
  int field = 0;
  /// For minutes that end at a blank or at a comma inside a number: the
  /// minutes as written, and what quilmar counts for them.
  std::string text;
  std::string value;
};

/// The record being read, and the field being read in it.
struct RecordInCheck {
  /// Records read so far, this one included.
  int number = 0;
  uint64_t start = 0;
  EditorPosition at;
  /// Whether a byte other than blanks and line ends stands in it, and how
  /// many carriage returns.
  bool content = false;
  uint64_t lineEnds = 0;
  /// The first cause in it that moves the next record.
  Cause cause;
  /// Where its door name and its minutes stand; line 0 after a plain line
  /// until asked for (doorNamePlace, minutesPlace).
  EditorPosition doorNameAt;
  EditorPosition minutesAt;
  /// The record's line when it is a plain line, a view of the reader's
  /// block, valid until the next record is read.
  std::string_view plainLine;
  EditorPosition plainLineAt;
  int field = 0;
  uint64_t fieldStart = 0;
};

/// A run of records out of place (record_shift): where its first record
/// starts, and how many it holds so far.
struct RecordsOutOfPlace {
  uint64_t start = 0;
  EditorPosition at;
  uint64_t records = 0;
};

/// Where each door's name first stands, and the offset of the record that
/// names it first, by slot, for the first `noted` slots (table_findings).
struct DoorPlaces {
  EditorPosition at[kDoorSlots];
  uint64_t offset[kDoorSlots] = {};
  int noted = 0;
};

/// How the file was saved, as its first bytes show (file_start): told
/// once quilmar has read its first record.
struct SavedForm {
  FileEncoding encoding;
  SeparatorGuess separator;
  /// The header row's bytes, its line end included; 0 for none.
  size_t headerBytes = 0;
  /// Whether the findings of the file's start have been told.
  bool told = false;
};

/// The negative minutes shown, whose messages tell what they make of
/// their door once the table is complete (minutes_findings).
struct NegativeMinutes {
  std::string door;
  double minutes = 0;
};

/// Everything one check keeps: the table is large, so it lives on the heap.
/// A check of one piece of the file keeps the same on its thread.
struct CheckRun {
  // quilmar's reading, gathered as a piece reader's workspace so that a
  // piece can be tallied as quilmar tallies it, and its report.
  PieceWorkspace work;
  TrackingReader& reader = work.reader;
  TrackingRecord& record = work.record;
  DoorTable& table = work.table;
  ReportTotals& totals = work.totals;
  ReportWriter report;

  // The file's bytes, and where the check stands in them.
  FileWindow window;
  CheckCursor cursor;

  // What the check finds, and what it keeps to find it.
  Findings findings;
  RecordInCheck current;
  RecordsOutOfPlace shift;
  DoorPlaces doors;
  SavedForm saved;
  NegativeMinutes negative[kPlacesShown];
  /// The most room quilmar's texts take in the text storage so far: exact
  /// once it reaches kStorageNearFull, the only peak the limits tell of;
  /// below that, a record inside a run of plain lines may have taken more
  /// than it says (checkedRunLimits).
  size_t peakStorage = 0;

  /// In a piece's check: the covers of the causes told before the pieces,
  /// with which each piece starts.
  std::vector<Cover> coversBeforePieces;

  // How the check runs: whether and how the records after the first are
  // checked in pieces, where the reading stopped (the offset after its
  // last byte read), and the phase a failure comes from.
  PieceSettings pieces;
  uint64_t readEnd = 0;
  enum Phase { kReading, kAdding, kEndTest, kReport } phase = kReading;
};

/// Where the door name of the record just read stands: after a plain line,
/// past its second comma.
inline EditorPosition doorNamePlace(CheckRun& run) {
  RecordInCheck& record = run.current;
  if (record.doorNameAt.line == 0) {
    const std::string_view line = record.plainLine;
    const size_t door = line.find(',', line.find(',') + 1) + 1;
    record.doorNameAt = EditorPosition{record.plainLineAt.line, record.plainLineAt.column + door};
  }
  return record.doorNameAt;
}

/// Where the minutes of the record just read stand: after a plain line,
/// past its last comma.
inline EditorPosition minutesPlace(CheckRun& run) {
  RecordInCheck& record = run.current;
  if (record.minutesAt.line == 0) {
    const size_t minutes = record.plainLine.rfind(',') + 1;
    record.minutesAt = EditorPosition{record.plainLineAt.line, record.plainLineAt.column + minutes};
  }
  return record.minutesAt;
}

}  // namespace quilmar

#endif  // QUILMAR_CHECK_CHECK_STATE_H_
