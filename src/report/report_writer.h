// The report file: ten header lines with the date range and the totals,
// then one line per door in ranked order, with colour codes as plain text.
#ifndef QUILMAR_REPORT_REPORT_WRITER_H_
#define QUILMAR_REPORT_REPORT_WRITER_H_

#include <string>
#include <string_view>

#include "report/door_table.h"
#include "textio/file_services.h"
#include "textio/rendering.h"

namespace quilmar {

/// The name column of a door line: the template a door's name is written
/// through, and the bytes of the name it shows.
inline constexpr std::string_view kDoorNameTemplate = "\\           \\";
inline constexpr size_t kDoorNameBytes = 13;
static_assert(stringFieldWidth(kDoorNameTemplate) == kDoorNameBytes,
              "a door line shows as many bytes of a name as its template writes");

/// The template a door's shares are written through, in percent.
inline constexpr std::string_view kShareTemplate = "###.##";

/// What the report keeps through a run. It lives with the run, not in
/// writeReport's frame: when a failure abandons the report, the ending still
/// finds the file among the open files and closes it with its pending output.
struct ReportWriter {
  OutputFile file;
  /// The colour code of the most recent door line; "@X09" before the first.
  /// A stored text, charged to the text storage.
  std::string rowColour;
};

/// Sets the row colour to "@X09", its value until the first door line, and
/// takes its room in the text storage.
void startRowColour(ReportWriter& writer);

/// Creates the report file the user typed as `typedName` (or empties the
/// existing file it names), writes the whole report and closes it. When
/// that file is the tracking file, `trackingFile`, the report replaces it
/// only once complete (createOutputFile).
void writeReport(ReportWriter& writer, std::string_view typedName, const DoorTable& table,
                 const ReportTotals& totals, const FileIdentity& trackingFile);

}  // namespace quilmar

#endif  // QUILMAR_REPORT_REPORT_WRITER_H_
