// How the check's result is shown: lines in the compilers' form for
// people and editors, or one JSON document for scripts.
#ifndef QUILMAR_CHECK_CHECK_OUTPUT_H_
#define QUILMAR_CHECK_CHECK_OUTPUT_H_

#include <string>
#include <string_view>

#include "check/tracking_check.h"

namespace quilmar {

/// Everything the check prints, in the compilers' form: the findings
/// ("FILE:LINE:COLUMN: error|warning|note: message [CODE]") and the closing
/// line, what quilmar will do; or the one line saying why the check could
/// not run. `quiet` leaves out the notes.
std::string formatCheckResult(std::string_view fileName, const CheckResult& result,
                              bool quiet = false);

/// The same as one JSON document: the file, every finding with its place,
/// severity, code and message, and the verdict.
std::string formatCheckJson(std::string_view fileName, const CheckResult& result);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_CHECK_OUTPUT_H_
