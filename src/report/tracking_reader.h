// The tracking file: records of five fields (date, second field, door name,
// fourth field, minutes), read one after another through the field reader.
#ifndef QUILMAR_REPORT_TRACKING_READER_H_
#define QUILMAR_REPORT_TRACKING_READER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "textio/field_reader.h"

namespace quilmar {

/// The four texts of a record, in file order.
enum RecordText { kDate, kSecondField, kDoorName, kFourthField, kRecordTexts };
static_assert(kRecordTexts == kPlainLineTexts, "a record is a plain line when it is plain");

/// One record as read. Its four texts are stored texts: each holds its room
/// in the text storage until the next record replaces it. Their bytes are
/// valid only until the next read from the reader: they are views of the
/// reader's block, or of `spelledOut` when the field rules had to gather
/// them. Nothing but the date and the door name is ever looked at, and
/// those only until the record is added to the table.
struct TrackingRecord {
  LineTexts texts;
  /// The minutes of the first record, rounded to a whole number when read.
  int32_t wholeMinutes = 0;
  /// The minutes of every later record, kept as single precision.
  float minutes = 0.0f;
  /// Room for texts read field by field, kept from one record to the next.
  std::string spelledOut[kRecordTexts];

  std::string_view date() const { return texts.text[kDate]; }
  std::string_view doorName() const { return texts.text[kDoorName]; }
};

/// Opens the tracking file the user typed as `typedName`.
void openTrackingFile(FieldReader& reader, std::string_view typedName);

/// Reads the first record: four string fields and whole-number minutes.
void readFirstRecord(FieldReader& reader, TrackingRecord& record);

/// readRecord for a record that is no plain line, field by field.
void readRecordByFields(FieldReader& reader, TrackingRecord& record);

/// Reads a later record: four string fields and single-precision minutes.
/// Every record after the first comes here, so the usual one, a plain line,
/// is read in line.
inline void readRecord(FieldReader& reader, TrackingRecord& record) {
  if (!readPlainLine(reader, record.texts, record.minutes)) readRecordByFields(reader, record);
}

// The end test after a record is the field reader's own atEnd, unchanged:
// anything still unread after a record, even one blank line, makes it
// false.

/// Closes the tracking file.
void closeTrackingFile(FieldReader& reader);

}  // namespace quilmar

#endif  // QUILMAR_REPORT_TRACKING_READER_H_
