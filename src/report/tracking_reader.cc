#include "report/tracking_reader.h"

namespace quilmar {

void openTrackingFile(FieldReader& reader, std::string_view typedName) {
  openInput(reader, typedName);
}

// The four texts of a record, in file order. The second and fourth fields
// are read only to keep the count of fields.
static void readTexts(FieldReader& reader, TrackingRecord& record) {
  readString(reader, record.date);
  readString(reader, record.secondField);
  readString(reader, record.doorName);
  readString(reader, record.fourthField);
}

void readFirstRecord(FieldReader& reader, TrackingRecord& record) {
  readTexts(reader, record);
  record.wholeMinutes = readLong(reader);
}

void readRecord(FieldReader& reader, TrackingRecord& record) {
  readTexts(reader, record);
  record.minutes = readSingle(reader);
}

void closeTrackingFile(FieldReader& reader) { closeInput(reader); }

}  // namespace quilmar
