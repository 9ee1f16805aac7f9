// One line of a tracking file read as a record of its own, as its owner
// wrote it: its fields between the commas that no double quotes enclose.
// The check takes the cause of a shift from it (which comma is one too
// many, and in which field it stands), and, once records are out of place,
// the mistakes of each line that hold whatever the records around it do.
#ifndef QUILMAR_CHECK_LINE_SHAPE_H_
#define QUILMAR_CHECK_LINE_SHAPE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "report/tracking_record.h"

namespace quilmar {

/// The fields of a record, its texts and then its minutes, and the names
/// the check gives them.
inline constexpr int kMinutesField = kRecordTexts;
inline constexpr int kRecordFields = kMinutesField + 1;
inline constexpr std::string_view kFieldNames[kRecordFields] = {
    "date", "second field", "door name", "fourth field", "minutes"};

struct LineShape {
  enum Fault {
    kNone,
    kBlank,           // nothing but blanks
    kFewFields,       // fewer than five fields
    kCommaInField,    // a comma inside `field`, which is not in quotes
    kExtraField,      // a sixth field, after the comma at `column`
    kMinutesQuoted,   // the minutes in double quotes
    kMinutesEmpty,    // no minutes
    kMinutesNoNumber  // minutes that are no plain number
  } fault = kNone;
  int fields = 0;
  /// The field the fault concerns, and its text (blanks around it cut).
  int field = 0;
  std::string text;
  /// The byte of the line the fault is at, counted from 0: the comma that
  /// is one too many, the end of a short line, the first byte of the
  /// minutes.
  size_t column = 0;
};

/// The shape of `line`, from its first byte to its line end (CR, LF and
/// what follows are not part of it).
LineShape lineShape(std::string_view line);

/// The field that starts `text`, as its owner wrote it: up to the first
/// comma outside quotes or the end of its line, blanks at its ends cut.
std::string_view firstField(std::string_view text);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_LINE_SHAPE_H_
