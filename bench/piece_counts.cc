// Reads a tracking file as quilmar does and tells how its pieces were
// joined: how many pieces, how many the join took as read, how many it
// read again in turn, and which instructions listed the blocks' structural
// bytes. The benchmark prints this beside its times.
//
//   piece_counts <tracking-file>
#include <cstdio>
#include <memory>

#include "report/door_table.h"
#include "report/later_records.h"
#include "report/piece_settings.h"
#include "report/tracking_reader.h"
#include "textio/run_time_error.h"
#include "textio/structural_index.h"
#include "textio/text_storage.h"

int main(int argc, char** argv) {
  using namespace quilmar;
  if (argc != 2) {
    std::fprintf(stderr, "usage: piece_counts <tracking-file>\n");
    return 2;
  }
  struct Run {
    TrackingReader reader;
    TrackingRecord record;
    DoorTable table;
    ReportTotals totals;
  };
  auto run = std::make_unique<Run>();
  PieceCounts counts;
  PieceSettings settings;
  settings.counts = &counts;
  try {
    openTrackingFile(run->reader, argv[1]);
    readFirstRecord(run->reader, run->record);
    startTable(run->table, run->totals, run->record);
    tallyLaterRecords(run->reader, run->record, run->table, run->totals, settings);
    closeTrackingFile(run->reader);
  } catch (const RunTimeError& error) {
    std::printf("failed with %s\n", std::string(errorMessage(error.number)).c_str());
  }
  std::printf("%llu pieces on %d threads, %llu joined, %llu read again%s; structural path %s\n",
              static_cast<unsigned long long>(counts.pieces), counts.threadsStarted,
              static_cast<unsigned long long>(counts.joined),
              static_cast<unsigned long long>(counts.reread),
              counts.onePassToTheEnd ? ", then one pass to the end" : "",
              structuralPathName(structuralPathInUse()));
  return 0;
}
