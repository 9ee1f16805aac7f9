// A whole tracking file read as the driver reads it, shown as everything a
// test can see afterwards: the outcome (the end, or the failure with the
// offset where the reader stands), the table, the totals, the record and
// the text storage. Tests that hold two ways of reading against each other
// compare two of these.
#ifndef QUILMAR_TESTING_READING_TRANSCRIPT_H_
#define QUILMAR_TESTING_READING_TRANSCRIPT_H_

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "report/door_table.h"
#include "report/later_records.h"
#include "report/piece_settings.h"
#include "report/tracking_reader.h"
#include "report/tracking_record.h"
#include "testing/test_support.h"
#include "textio/field_reader.h"
#include "textio/run_time_error.h"
#include "textio/text_storage.h"

namespace quilmar::test_support {

/// How the tracking reader is set up for one reading.
struct ReaderSetup {
  size_t blockBytes = FieldReader::kBlockBytes;
  bool usePlainPaths = true;
  bool usePlainBlocks = true;
  /// Bytes left free in the text storage once the file is open; 0 leaves
  /// the storage as a run starts.
  size_t roomLeft = 0;
  /// Whether the place a failure is raised from is shown: ways of reading
  /// that raise from places of their own (the field rules) leave it out.
  bool withPlace = true;
};

/// Reads the tracking file at `path` from opening to the last record, the
/// records after the first as `pieces` say, and shows what can be seen.
inline std::string readingTranscript(const std::string& path, const ReaderSetup& setup,
                                     const PieceSettings& pieces) {
  struct ReadingState {
    TrackingReader reader;
    TrackingRecord record;
    DoorTable table;
    ReportTotals totals;
  };
  resetTextStorage();
  if (setup.roomLeft != 0) chargeText(kTextStorageBytes - kOpenFileBytes - setup.roomLeft - 2);
  auto run = std::make_unique<ReadingState>();
  FieldReader& fields = run->reader.fields;
  fields.blockBytes = setup.blockBytes;
  fields.usePlainPaths = setup.usePlainPaths;
  fields.usePlainBlocks = setup.usePlainBlocks;
  std::string shown;
  try {
    openTrackingFile(run->reader, path);
    readFirstRecord(run->reader, run->record);
    startTable(run->table, run->totals, run->record);
    tallyLaterRecords(run->reader, run->record, run->table, run->totals, pieces);
    shown += "end";
  } catch (const RunTimeError& error) {
    shown += '#';
    shown += std::to_string(error.number);
    if (setup.withPlace) {
      char place[16];
      std::snprintf(place, sizeof place, "%08X", error.place);
      shown += " from ";
      shown += place;
    }
    shown += " at ";
    shown += std::to_string(consumedBytes(fields));
    if (fields.dataEnded) shown += 'E';
  }
  const DoorTable& table = run->table;
  for (int i = 0; i < table.count; ++i)
    shown += "\n[" + visible(table.name[i]) + "] " + std::to_string(table.runs[i]) + " " +
             std::to_string(table.minutes[i]);
  const ReportTotals& totals = run->totals;
  shown += "\ntotals " + std::to_string(totals.totalRuns) + " " +
           std::to_string(totals.totalMinutes) + " [" + visible(totals.fromDate) + "] [" +
           visible(totals.toDate) + "]\nrecord";
  for (std::string_view text : run->record.text) shown += " [" + visible(text) + "]";
  shown += " room " + std::to_string(run->record.room) + "\nin use " +
           std::to_string(textStorageInUse());
  closeTrackingFile(run->reader);
  return shown;
}

}  // namespace quilmar::test_support

#endif  // QUILMAR_TESTING_READING_TRANSCRIPT_H_
