// The program's one pass, from the command tail to the report.
#ifndef QUILMAR_DRIVER_H_
#define QUILMAR_DRIVER_H_

#include <string_view>

#include "command_line.h"
#include "report/piece_settings.h"
#include "report/report_writer.h"

namespace quilmar {

/// A run's start, before any file is opened: the row colour, the run's
/// first stored text, and the words of `commandTail`. The row colour's
/// room is taken on every run, the usage run too, so that a command tail
/// that nearly fills the text storage runs out of string space instead of
/// printing the usage text.
CommandWords startRun(ReportWriter& report, std::string_view commandTail);

/// Runs QUILMAR on `commandTail` and returns the exit status: 0 after the
/// usage text and after a report, else the number of the first failure.
/// Console bytes go where textio/console sends them; every piece of run
/// state is reset first, so runs can follow each other in one process.
/// `pieces` says whether and how a large tracking file is read in pieces;
/// tests and fuzzers hold the ways against each other.
int runProgram(std::string_view commandTail, const PieceSettings& pieces = PieceSettings());

}  // namespace quilmar

#endif  // QUILMAR_DRIVER_H_
