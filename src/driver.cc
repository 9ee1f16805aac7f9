#include "driver.h"

#include <memory>
#include <new>

#include "command_line.h"
#include "report/door_table.h"
#include "report/later_records.h"
#include "report/report_writer.h"
#include "report/tracking_reader.h"
#include "textio/console.h"
#include "textio/file_services.h"
#include "textio/program_endings.h"
#include "textio/run_time_error.h"

namespace quilmar {

namespace {

constexpr std::string_view kUsageText =
    "Quilmar Report\r\n"
    " \r\n"
    "Usage is:\r\n"
    " \r\n"
    "quilmar tracking-file output-file\r\n";

// Everything one run keeps, the open files among it: it outlives the
// phases, so that the failure ending can still close them. The table is
// large, so it lives on the heap.
struct RunData {
  TrackingReader reader;
  TrackingRecord record;
  DoorTable table;
  ReportTotals totals;
  ReportWriter report;
};

// The phases of a run, in their one fixed order. Each phase either hands
// on to the next or raises; none is entered twice.
int runPhases(std::string_view commandTail, const PieceSettings& pieces, RunData& run) {
  const CommandWords words = startRun(run.report, commandTail);
  if (words.count < 2) {
    writeConsole(kUsageText);
    return endProgram();
  }

  openTrackingFile(run.reader, words.word[0].typed);
  readFirstRecord(run.reader, run.record);
  startTable(run.table, run.totals, run.record);
  tallyLaterRecords(run.reader, run.record, run.table, run.totals, pieces);
  closeTrackingFile(run.reader);
  rankByRuns(run.table);

  writeReport(run.report, words.word[1].typed, run.table, run.totals,
              run.reader.fields.file.identity);
  return endProgram();
}

}  // namespace

CommandWords startRun(ReportWriter& report, std::string_view commandTail) {
  startRowColour(report);
  return splitCommandLine(commandTail, MaxArgs);
}

int runProgram(std::string_view commandTail, const PieceSettings& pieces) {
  startFreshRun();
  noteConsoleFlags();
  // Made inside the try, and kept past it: the failure ending closes the
  // files the run holds.
  std::unique_ptr<RunData> run;
  try {
    run = std::make_unique<RunData>();
    return runPhases(commandTail, pieces, *run);
  } catch (const RunTimeError& failure) {
    return runFailureEnding(failure);
  } catch (const std::bad_alloc&) {
    // What the failed step held is given back by now.
    return runFailureEnding(outOfMemoryFailure());
  }
}

}  // namespace quilmar
