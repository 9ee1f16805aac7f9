// How the file was saved, told from its first bytes before quilmar reads
// it: UTF-16, a UTF-8 byte order mark, another separator than the comma, a
// header row of column names. Each is a cause told once, at 1:1 or its
// first separator; what quilmar's reader then makes of the bytes (NULs
// dropped, records out of place, a door named after a column) follows
// from it, and is counted under it (Cover). A finding that needs what the
// reader made of the first record is told once that record is read.
#ifndef QUILMAR_CHECK_FILE_START_H_
#define QUILMAR_CHECK_FILE_START_H_

#include <cstddef>

#include "check/check_state.h"

namespace quilmar {

/// The bytes of the file's start that the check looks at for how it was
/// saved: the first lines of any tracking file.
inline constexpr size_t kFileStartBytes = 4096;

/// Before the first record: looks at the file's start, tells what needs
/// nothing of the reader, and covers what follows from it.
void noteFileStart(CheckRun& run);

/// After the first record, read (`read`) or failed: tells what the file's
/// start makes of it, with the first date and door as quilmar read them.
void tellFileStart(CheckRun& run, bool read);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_FILE_START_H_
