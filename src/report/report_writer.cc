#include "report/report_writer.h"

#include <cstdint>
#include <initializer_list>
#include <string>

#include "report/percentage.h"
#include "textio/posix_file.h"
#include "textio/rendering.h"
#include "textio/text_storage.h"

namespace quilmar {

namespace {

// The colour code of the most recent door line; "@X09" before the first.
std::string gRowColour;

// The report file lives outside writeReport's frame: when a failure
// abandons the report, the ending still has to close it.
OutputFile gReportFile;

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kColumnHeading =
    "DoorName         Runs      %Runs      Minutes   %Minutes";
constexpr std::string_view kColumnRule =
    "--------------------------------------------------------";

// One output line: its items handed to the file one after another, then
// the line end.
void writeLine(std::initializer_list<std::string_view> items) {
  for (std::string_view item : items) writeOutput(gReportFile, item);
  writeOutput(gReportFile, kLineEnd);
}

void writeHeader(const ReportTotals& totals) {
  writeLine({"@X0D", spaces(30), "Door Usage Analysis"});
  writeLine({" "});
  writeLine({"@X09", spaces(25), "From ", totals.fromDate, " to ", totals.toDate});
  writeLine({" "});
  writeLine({"@X0F", spaces(25), "Total Runs of All Doors = ",
             formatNumber(totals.totalRuns)});
  writeLine({spaces(25), "Total Time in All Doors = ", formatNumber(totals.totalMinutes)});
  writeLine({" "});
  writeLine({spaces(10), "@X0D", kColumnHeading});
  writeLine({spaces(10), kColumnRule});
  writeLine({" "});
}

void writeDoorLine(const DoorTable& table, const ReportTotals& totals, int slot) {
  const int i = slot - 1;
  // Both shares are formed before any byte of the line goes out, so a
  // failing division leaves no part of the line behind.
  const float runsPercentage = percentage(table.runs[i], totals.totalRuns);
  const float minutesPercentage = percentage(table.minutes[i], totals.totalMinutes);
  gRowColour = gRowColour == "@X0B" ? "@X0E" : "@X0B";
  writeLine({gRowColour, spaces(10), formatUsing("\\           \\", table.name[i]),
             formatUsing("#######,", table.runs[i]), spaces(5),
             formatUsing("###.##", runsPercentage), spaces(5),
             formatUsing("#######,", table.minutes[i]), spaces(5),
             formatUsing("###.##", minutesPercentage)});
}

}  // namespace

void startRowColour() {
  gRowColour = "@X09";
  chargeText(gRowColour.size());
}

void writeReport(std::string_view typedName, const DoorTable& table,
                 const ReportTotals& totals) {
  createOutputFile(gReportFile, typedName);
  writeHeader(totals);
  const int16_t doorCount = table.count;
  for (int slot = 1; slot <= doorCount; ++slot) writeDoorLine(table, totals, slot);
  closeOutputFile(gReportFile);
}

}  // namespace quilmar
