// The state of one check of a tracking file, and the steps of the one-pass
// check that the check in pieces (check_in_pieces.h) takes as well: the
// check of a piece reads its records with them, and the join checks in turn
// a piece it cannot take.
#ifndef QUILMAR_CHECK_CHECK_RUN_H_
#define QUILMAR_CHECK_CHECK_RUN_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check/file_window.h"
#include "check/findings.h"
#include "check/line_count.h"
#include "check/line_shape.h"
#include "report/door_table.h"
#include "report/piece_reader.h"
#include "report/piece_settings.h"
#include "report/report_writer.h"
#include "report/tracking_reader.h"

namespace quilmar {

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
    kMinutesEndEarly
  } kind = kNone;
  EditorPosition at;
  uint64_t offset = 0;
  int field = 0;
  /// What quilmar counts for minutes that end at a blank.
  std::string value;
};

/// Everything one check keeps: the table is large, so it lives on the heap.
/// A check of one piece of the file keeps the same on its thread.
struct CheckRun {
  // quilmar's reading: the reader, the record, the door table and totals,
  // gathered as a piece reader's workspace so that a piece can be tallied
  // as quilmar tallies it.
  PieceWorkspace work;
  TrackingReader& reader = work.reader;
  TrackingRecord& record = work.record;
  DoorTable& table = work.table;
  ReportTotals& totals = work.totals;
  ReportWriter report;
  FileWindow window;
  LineCount lines;
  Findings findings;
  // The last two bytes counted, -1 before the file's start.
  int previousByte = -1;
  int byteBeforePrevious = -1;
  // Whether the next field starts right after a line end (or the file's
  // start): a record that does not starts inside a line.
  bool atLineStart = true;
  bool inShift = false;
  Cause recordCause;
  // The bytes of the line the record starts, as its owner wrote it, when
  // it starts one and is read field by field: the comma too many is told
  // from their shape (lineShape), taken only when a record moves the
  // next, since the file window cannot go back to them then.
  bool recordStartsLine = false;
  std::string recordLine;
  // The records out of place: where the first starts, and how many.
  uint64_t shiftStart = 0;
  EditorPosition shiftAt;
  uint64_t shiftRecords = 0;
  // The record being read.
  int recordNumber = 0;
  uint64_t recordStart = 0;
  EditorPosition recordAt;
  bool recordContent = false;
  uint64_t recordLineEnds = 0;
  EditorPosition doorNameAt;  // line 0 after a plain line, until asked for
  EditorPosition minutesAt;
  // The latest plain line, a view of the reader's block or of the window,
  // valid until the next record is read.
  std::string_view plainLine;
  EditorPosition plainLineAt;
  // Where each door's name first stands, and the offset of the record
  // that names it first, by slot, for the first `doorsNoted` slots.
  EditorPosition doorAt[kDoorSlots];
  uint64_t doorOffset[kDoorSlots] = {};
  int doorsNoted = 0;
  size_t peakStorage = 0;
  // Whether and how the records after the first are checked in pieces.
  PieceSettings pieces;
  // Where the reader stopped: the offset after its last byte read.
  uint64_t readEnd = 0;
  // The phase a failure comes from.
  enum Phase { kReading, kAdding, kEndTest, kReport } phase = kReading;
  int field = 0;
  uint64_t fieldStart = 0;
};

/// Reads a later record as quilmar reads it: a plain line in one step, any
/// other record field by field.
void readLaterRecord(CheckRun& run);

/// Where the door name new to the table in slot `slot` first stands.
void noteDoorPlace(CheckRun& run, int slot);

/// The one-pass check from where it stands, between two records, while
/// the next record starts before `stop` (kNoPieceLimit: to the end). True
/// when the end test found the end.
bool checkInTurnBefore(CheckRun& run, uint64_t stop);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_CHECK_RUN_H_
