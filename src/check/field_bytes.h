// What the bytes of one field show, counted as the field reader passed
// them: where its text starts, how it ended, the line ends and NUL bytes
// in it, and the line feeds that are no line end for quilmar.
#ifndef QUILMAR_CHECK_FIELD_BYTES_H_
#define QUILMAR_CHECK_FIELD_BYTES_H_

#include <cstdint>
#include <string>

#include "check/check_run.h"
#include "check/line_count.h"

namespace quilmar {

inline constexpr unsigned char kEndOfFileMark = 26;

/// How the field reader ended a field, as its last bytes show.
enum class FieldEnd { kComma, kLineEnd, kHandedBack, kEndOfData };

struct FieldFacts {
  uint64_t first = 0;  // the first byte other than a blank, or the span's end
  EditorPosition firstAt;
  FieldEnd end = FieldEnd::kEndOfData;
  EditorPosition endAt;  // the comma, the carriage return or the blank that ended it
  uint64_t endOffset = 0;
  bool content = false;  // a byte other than blanks and line ends
  uint64_t lineEnds = 0;
  EditorPosition loneLineFeedAt;  // the first line feed that is no line end
  uint64_t loneLineFeedOffset = 0;
  std::string text;  // from `first` up to the byte that ends a number
};

/// Counts the bytes [from, to) of field `run.field`, with its findings of
/// single bytes (NUL), and reads on its own each line that starts out of
/// place in it (readLineAlone).
FieldFacts observeField(CheckRun& run, uint64_t from, uint64_t to, bool isNumber);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_FIELD_BYTES_H_
