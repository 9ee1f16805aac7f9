// The report file: ten header lines with the date range and the totals,
// then one line per door in ranked order, with colour codes as plain text.
#ifndef QUILMAR_REPORT_REPORT_WRITER_H_
#define QUILMAR_REPORT_REPORT_WRITER_H_

#include <string_view>

#include "report/door_table.h"

namespace quilmar {

/// Sets the row colour to "@X09", its value until the first door line.
void startRowColour();

/// Creates the report file the user typed as `typedName` (or empties the
/// existing file it names), writes the whole report and closes it.
void writeReport(std::string_view typedName, const DoorTable& table,
                 const ReportTotals& totals);

}  // namespace quilmar

#endif  // QUILMAR_REPORT_REPORT_WRITER_H_
