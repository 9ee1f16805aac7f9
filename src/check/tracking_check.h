// The check of a tracking file: reads it exactly as quilmar does, with
// quilmar's own start, field reader, door table and report writer, and
// notes on the way what in the file will not give the report its owner
// expects.
#ifndef QUILMAR_CHECK_TRACKING_CHECK_H_
#define QUILMAR_CHECK_TRACKING_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check/findings.h"
#include "check/line_count.h"
#include "check/quilmar_names.h"
#include "report/piece_settings.h"

namespace quilmar {

/// What quilmar will do with the file.
struct Verdict {
  /// True: it writes the report; false: it ends with `error`.
  bool writesReport = false;
  uint16_t error = 0;
  /// Where the error is raised; for an error of the report itself, where
  /// the reading of the file ended.
  EditorPosition at;
  /// The error comes while the report is written, after the file is read.
  bool inReport = false;
  // The report: its door lines, totals and date range.
  int doors = 0;
  int32_t runs = 0;
  int32_t minutes = 0;
  std::string fromDate;
  std::string toDate;
};

struct CheckResult {
  /// Empty, or the reason the check could not run: the file cannot be
  /// opened or read.
  std::string cannotRun;
  Findings findings;
  /// What quilmar does with the file's records.
  Verdict verdict;
  /// Whether quilmar can be given the names as typed; when it cannot,
  /// what it does with them instead, which comes before the verdict.
  bool namesRefused = false;
  NameOutcome names;
};

/// The report name assumed when none is given: an eight-and-three name.
inline constexpr std::string_view kAssumedReportName = "REPORT01.TXT";

/// The tracking file's name that stands for standard input.
inline constexpr std::string_view kStandardInputName = "-";

/// Checks the tracking file typed as `trackingName` (kStandardInputName:
/// standard input), for a quilmar run that writes its report to
/// `reportName` (the names take room in quilmar's text storage). A file
/// that can be read only in turn (a pipe, a FIFO, standard input) is read
/// once, in one pass. `blockBytes` is the field reader's block size; tests make
/// it small to put block boundaries anywhere. A large regular file is
/// checked in pieces on every processor, as quilmar reads it, with the same
/// result; `pieces` turns that off or makes the pieces tiny, as for
/// quilmar's reading. `usePlainBlocks` false reads every record one at a
/// time (FieldReader::usePlainBlocks), for tests that hold the record
/// loop's block step against it.
CheckResult checkTrackingFile(std::string_view trackingName,
                              std::string_view reportName = kAssumedReportName,
                              size_t blockBytes = 0,
                              const PieceSettings& pieces = PieceSettings(),
                              bool usePlainBlocks = true);

/// The check's exit statuses.
enum CheckStatus {
  /// Nothing above a note.
  kNothingFound = 0,
  /// Warnings; quilmar writes the report.
  kFindingsButReport = 1,
  /// Errors: quilmar fails, or its report does not say what the file says.
  kQuilmarFails = 2,
  /// The check cannot run, or its output cannot be written.
  kCannotCheck = 3,
};
CheckStatus checkStatus(const CheckResult& result);

/// Whether quilmar ends with an error on the file given as typed.
bool quilmarFails(const CheckResult& result);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_TRACKING_CHECK_H_
