#include "report/tracking_reader.h"

#include "textio/text_storage.h"

namespace quilmar {

void openTrackingFile(FieldReader& reader, std::string_view typedName) {
  openInput(reader, typedName);
}

// The four texts of a record, in file order, field by field. Each replaces
// the text of the record before, whose room it takes over. The second and
// fourth fields are read only to keep the count of fields.
static void readTexts(FieldReader& reader, TrackingRecord& record) {
  LineTexts& texts = record.texts;
  texts.viewBlock = false;
  for (int i = 0; i < kRecordTexts; ++i) {
    const size_t replaced = texts.text[i].size();
    readString(reader, record.spelledOut[i], replaced);
    texts.text[i] = record.spelledOut[i];
    texts.room = texts.room - storedTextSize(replaced) + storedTextSize(texts.text[i].size());
  }
}

void readFirstRecord(FieldReader& reader, TrackingRecord& record) {
  readTexts(reader, record);
  record.wholeMinutes = readLong(reader);
}

void readRecordByFields(FieldReader& reader, TrackingRecord& record) {
  readTexts(reader, record);
  record.minutes = readSingle(reader);
}

void closeTrackingFile(FieldReader& reader) { closeInput(reader); }

}  // namespace quilmar
