// The program's one pass, from the command tail to the report.
#ifndef QUILMAR_DRIVER_H_
#define QUILMAR_DRIVER_H_

#include <string_view>

#include "report/piece_settings.h"

namespace quilmar {

/// Runs QUILMAR on `commandTail` and returns the exit status: 0 after the
/// usage text and after a report, else the number of the first failure.
/// Console bytes go where textio/console sends them; every piece of run
/// state is reset first, so runs can follow each other in one process.
/// `pieces` says whether and how a large tracking file is read in pieces;
/// tests and fuzzers hold the ways against each other.
int runProgram(std::string_view commandTail, const PieceSettings& pieces = PieceSettings());

}  // namespace quilmar

#endif  // QUILMAR_DRIVER_H_
