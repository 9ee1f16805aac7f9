// The names quilmar can be given: its command line is one tail of words
// split at blanks and tabs, and its file services refuse some characters.
// quilmar-check opens the name it is given; when quilmar could not be
// given that name, the check says why, and what quilmar would do with it.
#ifndef QUILMAR_CHECK_QUILMAR_NAMES_H_
#define QUILMAR_CHECK_QUILMAR_NAMES_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace quilmar {

/// Why quilmar cannot be given `name` as it stands, or "" when it can.
std::string nameProblem(std::string_view name);

/// What quilmar does when it is given the two names as typed, up to the
/// opening of the tracking file.
struct NameOutcome {
  /// Fewer than two words: quilmar prints its usage text.
  bool usage = false;
  /// The error the opening of the tracking file ends with, or 0.
  uint16_t error = 0;
  /// The file quilmar opens, when it opens one: the words it takes for the
  /// tracking file and the report.
  std::string trackingWord;
  std::string reportWord;
  /// Whether the file it opens is the one checked.
  bool sameFile = false;
};

/// Runs quilmar's start (startRun) on "TRACKING REPORT" as far as the
/// opening of the tracking file, whose path is compared with
/// `checkedPath`. It leaves quilmar's state as a fresh run finds it.
NameOutcome nameOutcome(std::string_view tracking, std::string_view report,
                        const std::string& checkedPath);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_QUILMAR_NAMES_H_
