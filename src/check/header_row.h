// A header row: a first line of column names above the records, as a
// spreadsheet keeps its first row when it saves a sheet as CSV. Told by
// shape from the file's first two lines: where the second line starts with
// a date of digits and ends with minutes, the first holds words. What
// quilmar makes of the line (a record of a door named after its column,
// "From Date" in the report, or records out of place) is its reader's to
// show.
#ifndef QUILMAR_CHECK_HEADER_ROW_H_
#define QUILMAR_CHECK_HEADER_ROW_H_

#include <cstddef>
#include <string_view>

namespace quilmar {

/// The length of the header row that `start` begins with, its line end
/// included; 0 when its first line is no header row. `start` is the file
/// from its first character (after a byte order mark), `separator` the
/// one its author used (guessSeparator). The first line is a header row
/// when it and the next line, both whole, have the same number of fields,
/// two at least; every field of the first holds a letter and its first
/// and last fields start with one (after blanks and a double quote); and
/// the next line's first field starts with a digit and its last field
/// with a digit, a sign or a point.
size_t headerRowBytes(std::string_view start, char separator);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_HEADER_ROW_H_
