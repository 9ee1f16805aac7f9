// Two records on one line, where the line end between them is missing, as
// when two logs are joined and the first lacked its last CR LF: the next
// record's date stands right after the minutes, `...,12"01-01-26",...` or
// `...,1201-01-26,...`. Told from the bytes of the minutes field as
// written and the form of the file's dates; what quilmar makes of the line
// (the minutes it counts, the fields it moves) is its reader's to show.
#ifndef QUILMAR_CHECK_JOINED_RECORDS_H_
#define QUILMAR_CHECK_JOINED_RECORDS_H_

#include <cstddef>
#include <string_view>

namespace quilmar {

/// Where in `minutes` the next record starts: `minutes` is a minutes field
/// as written, up to the separator after it, blanks cut; `date` a date as
/// the same file writes one (another record's first field, in its quotes
/// if it has them). It starts where the field ends in a text of the date's
/// form (each digit standing for any digit, every other byte for itself;
/// quotes around it or not) and the field's bytes before it are a number
/// (a sign, digits, a point and digits). npos when no record starts in it.
size_t joinedRecordStart(std::string_view minutes, std::string_view date);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_JOINED_RECORDS_H_
