// The end of the tracking file: why quilmar runs out of data inside a
// record, and data after an end-of-file mark, which it never reads.
#ifndef QUILMAR_CHECK_FILE_END_H_
#define QUILMAR_CHECK_FILE_END_H_

#include "check/check_state.h"

namespace quilmar {

/// Why the data ended inside a record, told at the record.
void noteEarlyEnd(CheckRun& run);

/// Data after an end-of-file mark at run.readEnd.
void noteEndMark(CheckRun& run);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_FILE_END_H_
