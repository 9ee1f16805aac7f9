// One record of the tracking file as read: its four texts and its minutes.
#ifndef QUILMAR_REPORT_TRACKING_RECORD_H_
#define QUILMAR_REPORT_TRACKING_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quilmar {

/// The four texts of a record, in file order.
enum RecordText { kDate, kSecondField, kDoorName, kFourthField, kRecordTexts };

/// Whether text `which` reaches the report: the door table takes the date
/// and the door name (date(), doorName()); the second and fourth fields are
/// read only to keep the count of fields, and discarded.
inline constexpr bool reachesReport(RecordText which) { return which == kDate || which == kDoorName; }

/// One record as read. Its four texts are stored texts: each holds its room
/// in the text storage until the next record replaces it. Their bytes are
/// valid only until the next read from the reader: they are views of the
/// reader's block, or of `spelledOut` when the field rules had to gather
/// them (or keepTextsPastTheBlock spelled them out before the end test
/// read on). Nothing but the date and the door name is ever looked at, and
/// those only until the record is added to the table, but for the last
/// record of a piece, whose texts the piece keeps.
struct TrackingRecord {
  std::string_view text[kRecordTexts];
  /// The room the four texts take in the text storage together.
  size_t room = 0;
  /// Whether the texts view the reader's block, so that
  /// kReadableFromBlockText (field_reader.h) bytes from the start of each
  /// may be read.
  bool viewsBlock = false;
  /// The minutes of the first record, rounded to a whole number when read.
  int32_t wholeMinutes = 0;
  /// The minutes of every later record, kept as single precision.
  float minutes = 0.0f;
  /// Room for texts read field by field, kept from one record to the next.
  std::string spelledOut[kRecordTexts];

  std::string_view date() const {
    static_assert(reachesReport(kDate));
    return text[kDate];
  }
  std::string_view doorName() const {
    static_assert(reachesReport(kDoorName));
    return text[kDoorName];
  }
};

}  // namespace quilmar

#endif  // QUILMAR_REPORT_TRACKING_RECORD_H_
