// What the bytes of one field show, counted as the field reader passed
// them: where its text starts and how it ended (as the reader tells), the
// line ends and NUL bytes in it, and the line feeds that are no line end
// for quilmar.
#ifndef QUILMAR_CHECK_FIELD_BYTES_H_
#define QUILMAR_CHECK_FIELD_BYTES_H_

#include <cstdint>

#include "check/check_state.h"
#include "check/line_count.h"
#include "textio/field_reader.h"

namespace quilmar {

struct FieldFacts {
  uint64_t first = 0;  // where its text starts (FieldBounds::textStart), or the span's end
  EditorPosition firstAt;
  /// How it ended, kEndOfData when no data follows it.
  FieldEnd end = FieldEnd::kEndOfData;
  EditorPosition endAt;  // the comma, blank or quote that ended it, or its line end's last byte
  uint64_t endOffset = 0;
  bool content = false;  // a byte other than blanks and line ends
  uint64_t lineEnds = 0;
  EditorPosition loneLineFeedAt;  // the first line feed that is no line end
  uint64_t loneLineFeedOffset = 0;
};

/// Counts the bytes [from, to) of field `run.current.field`, with its findings of
/// single bytes (NUL; a run of them in which the data ends before the
/// record does is NUL padding, told once) and the line ends CR CR LF and
/// the line feeds that are none, and reads on its own each line that starts
/// out of place in it (readLineAlone). `read` says that the field reader read the
/// field to its end, so that its bounds (FieldReader::lastField) are the
/// field's; otherwise its read failed part-way.
FieldFacts observeField(CheckRun& run, uint64_t from, uint64_t to, bool isNumber, bool read);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_FIELD_BYTES_H_
