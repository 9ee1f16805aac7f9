// The end of the tracking file: why quilmar runs out of data inside a
// record, and data after an end-of-file mark, which it never reads.
#ifndef QUILMAR_CHECK_FILE_END_H_
#define QUILMAR_CHECK_FILE_END_H_

#include <cstdint>

#include "check/check_state.h"

namespace quilmar {

/// Why the data ended inside a record, told at the record.
void noteEarlyEnd(CheckRun& run);

/// The `count` NUL bytes from `start` (at `at`) in which the data ends,
/// where the reading failed: the padding of a file made to its size before
/// it was written, or whose last blocks a crash left zero-filled, told
/// once for the run; `cutsRecord` when the record before it has bytes of
/// its own. The early end that follows is counted under it.
void noteNulPadding(CheckRun& run, uint64_t start, EditorPosition at, uint64_t count, bool cutsRecord);

/// Data after an end-of-file mark at run.readEnd.
void noteEndMark(CheckRun& run);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_FILE_END_H_
