// The tracking file: records of five fields (date, second field, door name,
// fourth field, minutes), read one after another through the field reader.
// This is all the program asks of the file: open, the first record, later
// records, the end test after each, close.
#ifndef QUILMAR_REPORT_TRACKING_READER_H_
#define QUILMAR_REPORT_TRACKING_READER_H_

#include <string_view>

#include "report/tracking_record.h"
#include "textio/field_reader.h"
#include "textio/plain_line.h"
#include "textio/text_storage.h"

namespace quilmar {

/// The open tracking file.
struct TrackingReader {
  FieldReader fields;
};

/// Opens the tracking file the user typed as `typedName`.
void openTrackingFile(TrackingReader& reader, std::string_view typedName);

/// Reads the first record: four string fields and whole-number minutes.
void readFirstRecord(TrackingReader& reader, TrackingRecord& record);

/// Reads text `which` of a record, the next field, as a string: it
/// replaces the record's text before it and takes over its room. A record
/// read field by field is its four texts in file order and then its
/// minutes (readLong for the first record, readSingle for a later one),
/// which lets a caller see where each field starts and ends.
void readRecordText(TrackingReader& reader, TrackingRecord& record, RecordText which);

/// readRecord for a record that is no plain line, field by field.
void readRecordByFields(TrackingReader& reader, TrackingRecord& record);

/// The room `texts` take in the text storage together.
inline size_t storedRoom(const std::string_view (&texts)[kRecordTexts]) {
  size_t room = 0;
  for (const std::string_view text : texts) room += storedTextSize(text.size());
  return room;
}

/// The record's texts, just taken from a plain line and viewing the block,
/// replace those it held in the text storage in one step, which the
/// plain-line path has made sure fits.
inline void holdPlainTexts(TrackingRecord& record) {
  const size_t room = storedRoom(record.text);
  replaceTextsThatFit(record.room, room);
  record.room = room;
  record.viewsBlock = true;
}

/// Reads a later record in one step when it is a plain line (the usual
/// record: five fields on one line, see readPlainLine), its texts held by
/// holdPlainTexts. Returns false, having read nothing, for any other
/// record, which is then read field by field.
inline bool readPlainRecord(TrackingReader& reader, TrackingRecord& record) {
  if (!readPlainLine(reader.fields, record.text, record.minutes)) [[unlikely]]
    return false;
  holdPlainTexts(record);
  return true;
}

/// Reads a later record: four string fields and single-precision minutes.
/// Every record after the first comes here, so the usual one, a plain line,
/// is read in line.
inline void readRecord(TrackingReader& reader, TrackingRecord& record) {
  if (!readPlainRecord(reader, record)) [[unlikely]] readRecordByFields(reader, record);
}

/// The record's texts spelled out in its own room, no longer viewing the
/// block; their room in the text storage stays as it is.
void spellOutTexts(TrackingRecord& record);

/// Before the end test after a record, for a reader that keeps the
/// record's texts past it (a piece keeps its last record's, the record
/// loops leave the last record as read): when they view the block and the
/// block has been read to its end, the end test would read the next block
/// over them, so they are spelled out first.
inline void keepTextsPastTheBlock(const TrackingReader& reader, TrackingRecord& record) {
  if (record.viewsBlock && reader.fields.position == reader.fields.length) [[unlikely]]
    spellOutTexts(record);
}

/// Whether the file has no data left after a record: anything still unread,
/// even one blank line, makes it false (the field reader's atEnd).
inline bool atEnd(TrackingReader& reader) { return atEnd(reader.fields); }

/// Closes the tracking file.
void closeTrackingFile(TrackingReader& reader);

}  // namespace quilmar

#endif  // QUILMAR_REPORT_TRACKING_READER_H_
