// Door names that a person reads as one door but the door table keeps
// apart (case, blanks at the ends), names the report cannot tell apart in
// its name column, and names the column cuts inside a character.
#ifndef QUILMAR_CHECK_DOOR_NAMES_H_
#define QUILMAR_CHECK_DOOR_NAMES_H_

#include <cstddef>
#include <string_view>

#include "report/report_writer.h"

namespace quilmar {

enum class NameLikeness {
  kDistinct,
  kCaseOnly,      // the same but for the case of letters a-z
  kEndBlanksOnly,  // the same once blanks at both ends are cut
  kSameInReport,  // different, with the same first kDoorNameBytes bytes
};

/// How two different door names are alike, the closest likeness first.
NameLikeness compareDoorNames(std::string_view earlier, std::string_view later);

/// Whether the report's name column ends inside a character of `name` read
/// as UTF-8: the byte after the column continues a multi-byte character
/// that begins within it.
bool reportCutsCharacter(std::string_view name);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_DOOR_NAMES_H_
