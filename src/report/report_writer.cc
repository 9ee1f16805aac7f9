/*
 * Builds the report from finished totals and hands it to the output file item by item: the header
 * first, then a line for each door slot, with the shares worked out as each line comes due. When a
 * door line fails, the lines before it have already been handed to the file. startRowColour comes
 * before writeReport, as the door lines alternate the colour it sets and relies on the room it
 * charges.
 */
#include "report/report_writer.h"

#include <cstdint>
#include <initializer_list>
#include <string>

#include "report/percentage.h"
#include "textio/rendering.h"
#include "textio/text_storage.h"

namespace quilmar {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kColumnHeading =
    "DoorName         Runs      %Runs      Minutes   %Minutes";
// 56 dashes, as wide as the heading and as a door line past its indent when the numbers fit: 13 +
// 8 + 5 + 6 + 5 + 8 + 5 + 6.
constexpr std::string_view kColumnRule =
    "--------------------------------------------------------";

// One output line: its items handed to the file one after another, then
// the line end.
void writeLine(OutputFile& file, std::initializer_list<std::string_view> items) {
  for (std::string_view item : items) writeOutput(file, item);
  writeOutput(file, kLineEnd);
}

void writeHeader(OutputFile& file, const ReportTotals& totals) {
  writeLine(file, {"@X0D", spaces(30), "Door Usage Analysis"});
  writeLine(file, {" "});
  writeLine(file, {"@X09", spaces(25), "From ", totals.fromDate, " to ", totals.toDate});
  writeLine(file, {" "});
  writeLine(file, {"@X0F", spaces(25), "Total Runs of All Doors = ",
             formatNumber(totals.totalRuns)});
  writeLine(file, {spaces(25), "Total Time in All Doors = ", formatNumber(totals.totalMinutes)});
  writeLine(file, {" "});
  writeLine(file, {spaces(10), "@X0D", kColumnHeading});
  writeLine(file, {spaces(10), kColumnRule});
  writeLine(file, {" "});
}

void writeDoorLine(ReportWriter& writer, const DoorTable& table, const ReportTotals& totals,
                   int slot) {
  // Slots count from 1, the table's arrays from 0.
  const int i = slot - 1;
  // Both shares are formed before any byte of the line goes out, so a
  // failing division leaves no part of the line behind.
  const float runsPercentage = percentage(table.runs[i], totals.totalRuns);
  const float minutesPercentage = percentage(table.minutes[i], totals.totalMinutes);
  // The starting "@X09" is not "@X0B", so the first door gets "@X0B", the second "@X0E", the third
  // "@X0B" again.
  writer.rowColour = writer.rowColour == "@X0B" ? "@X0E" : "@X0B";
  writeLine(writer.file, {writer.rowColour, spaces(10), formatUsing(kDoorNameTemplate, table.name[i]),
             formatUsing("#######,", table.runs[i]), spaces(5),
             formatUsing(kShareTemplate, runsPercentage), spaces(5),
             formatUsing("#######,", table.minutes[i]), spaces(5),
             formatUsing(kShareTemplate, minutesPercentage)});
}

}  // namespace

void startRowColour(ReportWriter& writer) {
  writer.rowColour = "@X09";
  // Charged once: the codes that later replace it are four bytes too.
  chargeText(writer.rowColour.size());
}

void writeReport(ReportWriter& writer, std::string_view typedName, const DoorTable& table,
                 const ReportTotals& totals, const FileIdentity& trackingFile) {
  createOutputFile(writer.file, typedName, trackingFile);
  writeHeader(writer.file, totals);
  const int16_t doorCount = table.count;
  // Nothing is sorted here, so the table must already be in ranked order; with no doors the report
  // is the header alone.
  for (int slot = 1; slot <= doorCount; ++slot) writeDoorLine(writer, table, totals, slot);
  closeOutputFile(writer.file);
}

}  // namespace quilmar
