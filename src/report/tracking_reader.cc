#include "report/tracking_reader.h"

#include "textio/text_storage.h"

namespace quilmar {

void openTrackingFile(TrackingReader& reader, std::string_view typedName) {
  openInput(reader.fields, typedName);
}

void readRecordText(TrackingReader& reader, TrackingRecord& record, RecordText which) {
  record.viewsBlock = false;
  const size_t replaced = record.text[which].size();
  readString(reader.fields, record.spelledOut[which], replaced);
  record.text[which] = record.spelledOut[which];
  record.room = record.room - storedTextSize(replaced) + storedTextSize(record.text[which].size());
}

// The four texts of a record, in file order, field by field. Each replaces
// the text of the record before, whose room it takes over. The second and
// fourth fields are read only to keep the count of fields.
static void readTexts(TrackingReader& reader, TrackingRecord& record) {
  for (int i = 0; i < kRecordTexts; ++i) readRecordText(reader, record, static_cast<RecordText>(i));
}

void readFirstRecord(TrackingReader& reader, TrackingRecord& record) {
  readTexts(reader, record);
  record.wholeMinutes = readLong(reader.fields);
}

void readRecordByFields(TrackingReader& reader, TrackingRecord& record) {
  readTexts(reader, record);
  record.minutes = readSingle(reader.fields);
}

void spellOutTexts(TrackingRecord& record) {
  for (int i = 0; i < kRecordTexts; ++i) {
    record.spelledOut[i] = record.text[i];
    record.text[i] = record.spelledOut[i];
  }
  record.viewsBlock = false;
}

void closeTrackingFile(TrackingReader& reader) { closeInput(reader.fields); }

}  // namespace quilmar
