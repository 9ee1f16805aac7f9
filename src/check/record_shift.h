// Records out of place: a record that ends inside a line moves every
// record after it until one ends at a line's end. The check tells the
// cause once, at the byte that causes it, with its fix; the records moved
// once, as one finding; and reads each line they cover on its own as
// well, so that one run shows every line to mend.
#ifndef QUILMAR_CHECK_RECORD_SHIFT_H_
#define QUILMAR_CHECK_RECORD_SHIFT_H_

#include <cstdint>

#include "check/check_state.h"

namespace quilmar {

/// Notes what may move the records after the one being read; the first
/// cause in a record is the one that counts.
void noteCause(CheckRun& run, Cause cause);

/// Before a record that starts inside a line: it is out of place.
void startRecordShift(CheckRun& run);

/// After a record that ends inside a line while in place, or at a line's
/// end while out of place: the first moves the next (its cause is told),
/// the second, ending at a line's end or at the data's end, ends the
/// records out of place (they are told).
void endRecordShift(CheckRun& run);

/// Once the records are read: the first CR CR LF and the first line feed
/// without a carriage return told, each with the count of such line ends.
void noteLineEndCounts(CheckRun& run);

/// The file ends inside a record while records are out of place.
void endShiftAtFailure(CheckRun& run);

/// Reads the line that starts at `lineStart` (line run.cursor.lines.line)
/// on its own, as a record, and tells the mistakes it holds, marked as
/// such.
void readLineAlone(CheckRun& run, uint64_t lineStart);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_RECORD_SHIFT_H_
