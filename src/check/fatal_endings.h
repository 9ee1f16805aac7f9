// The failures that end quilmar at a record, each an error finding at the
// record that raises it, with what overflows or runs out and what to do: a
// door's minutes or the total past the most a sum holds (6), the 1,001st
// door name (9), the text storage (14). The early end (62) is file_end's.
#ifndef QUILMAR_CHECK_FATAL_ENDINGS_H_
#define QUILMAR_CHECK_FATAL_ENDINGS_H_

#include <cstdint>

#include "check/check_state.h"
#include "check/line_count.h"

namespace quilmar {

/// quilmar ends with `error` at `at`, while it reads or adds the record
/// run.current (run.phase).
void noteFatalEnding(CheckRun& run, uint16_t error, EditorPosition at);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_FATAL_ENDINGS_H_
