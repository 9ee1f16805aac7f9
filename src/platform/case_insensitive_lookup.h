// Finding a typed name regardless of case on a file system that matches
// names byte for byte, through the directory seam. A platform whose file
// system matches case itself has no use for it.
#ifndef QUILMAR_PLATFORM_CASE_INSENSITIVE_LOOKUP_H_
#define QUILMAR_PLATFORM_CASE_INSENSITIVE_LOOKUP_H_

#include <string_view>

#include "platform/native_files.h"

namespace quilmar {

/// Finds `typed`, its components separated by '/'. For each component the
/// spelling typed is taken when it exists, else the first entry in byte
/// order that matches it when a-z and A-Z are taken as equal, leaving out
/// a link planted by another user in a folder open to all
/// (EntryState::kPlantedLink). Each folder is held open while it is looked
/// in and the next entered from it, and the last one is handed on with the
/// file's name in it (FoundPath::folder), so that no part of the path is
/// looked up twice: a match that was no link in such a folder is entered
/// and opened only as no link (FoundPath::refuseLink), whoever swaps it for
/// one meanwhile. A component the system will not tell about ends the
/// search: the rest goes on as typed, for the open to report.
FoundPath findIgnoringCase(std::string_view typed);

}  // namespace quilmar

#endif  // QUILMAR_PLATFORM_CASE_INSENSITIVE_LOOKUP_H_
