#include "report/tracking_reader.h"

#include "textio/text_storage.h"

namespace quilmar {

void openTrackingFile(TrackingReader& reader, std::string_view typedName) {
  openInput(reader.fields, typedName);
}

// The four texts of a record, in file order, field by field. Each replaces
// the text of the record before, whose room it takes over. The second and
// fourth fields are read only to keep the count of fields.
static void readTexts(TrackingReader& reader, TrackingRecord& record) {
  record.viewsBlock = false;
  for (int i = 0; i < kRecordTexts; ++i) {
    readString(reader.fields, record.spelledOut[i], record.text[i].size());
    record.text[i] = record.spelledOut[i];
  }
  record.room = storedRoom(record.text);
}

void readFirstRecord(TrackingReader& reader, TrackingRecord& record) {
  readTexts(reader, record);
  record.wholeMinutes = readLong(reader.fields);
}

void readRecordByFields(TrackingReader& reader, TrackingRecord& record) {
  readTexts(reader, record);
  record.minutes = readSingle(reader.fields);
}

void closeTrackingFile(TrackingReader& reader) { closeInput(reader.fields); }

}  // namespace quilmar
