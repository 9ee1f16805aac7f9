#include "report/plain_block.h"

#include <algorithm>
#include <concepts>
#include <string_view>

#include "textio/field_reader.h"
#include "textio/number_scan.h"
#include "textio/plain_line.h"

namespace quilmar {

namespace {

using door_table_detail::countRun;
using door_table_detail::isWholeMinutes;

// How the runs and minutes of a record of the run are counted, for the
// door in slot index `i`, with minutes that the quick path has read in
// `form`: count gives false, having changed nothing, for a record it
// leaves to the record loop, and counts minutes that are not whole in
// `minutesNotWhole`; finish follows the run's last record.
template <typename T>
concept RunCounting = requires(T counting, int i, float minutes, QuickForm form) {
  { counting.count(i, minutes, form) } -> std::same_as<bool>;
  counting.finish();
  { counting.minutesNotWhole } -> std::convertible_to<size_t>;
};

// The minutes as addRecord tells them (isWholeMinutes): a quick number's
// digits alone are a whole number, and so is a value with a point that
// comes out whole. Never negative.
[[gnu::always_inline]] inline bool isWholeQuickNumber(float minutes, QuickForm form,
                                                      int64_t& whole) {
  if (form == QuickForm::kDigits) [[likely]] {
    whole = static_cast<int64_t>(minutes);
  } else if (!isWholeMinutes(minutes, whole)) {
    return false;
  }
  if (whole < 0) __builtin_unreachable();
  return true;
}

// The one pass's counting, as addRecord counts. A plain line's number is
// one the quick path takes, a value from 0 to below 10^8, so a sum
// starting at most this high moves by less than that and a half and stays
// within range: addMinutes then raises nothing.
constexpr int32_t kRoundingHeadroom = INT32_MAX - 100'000'000;

struct OnePassCounting {
  DoorTable& table;
  ReportTotals& totals;
  bool takesMinutesNotWhole;
  size_t minutesNotWhole = 0;

  bool count(int i, float minutes, QuickForm form) {
    int64_t whole;
    if (isWholeQuickNumber(minutes, form, whole)) [[likely]]
      return countWholeMinutes(table, totals, i, whole);
    if (!takesMinutesNotWhole || table.minutes[i] > kRoundingHeadroom ||
        totals.totalMinutes > kRoundingHeadroom)
      return false;
    ++minutesNotWhole;
    table.runs[i] = countRun(table.runs[i]);
    table.minutes[i] = addMinutes(table.minutes[i], minutes);
    totals.totalRuns = countRun(totals.totalRuns);
    totals.totalMinutes = addMinutes(totals.totalMinutes, minutes);
    return true;
  }
  void finish() {}
};

// A piece's counting, as tallyPieceRecord counts: its run, the door's row
// and the total's row. Whole minutes are never negative here, so those of
// the run go to each row as their sum (addWholeNotNegative): a door's
// before any other value of that door and at the end, the total's before
// any other value and at the end. No door is new within a run, so the
// sums of the table's doors are all there are.
struct PieceCounting {
  DoorTable& table;
  ReportTotals& totals;
  SumChangeByParity* doorMinutes;
  SumChangeByParity& totalMinutes;
  bool takesMinutesNotWhole;
  size_t minutesNotWhole = 0;
  int64_t wholeForTotal = 0;
  int64_t wholeForDoor[kDoorSlots];

  PieceCounting(DoorTable& forTable, ReportTotals& forTotals, SumChangeByParity* forDoors,
                SumChangeByParity& forTotal, bool takesOther)
      : table(forTable),
        totals(forTotals),
        doorMinutes(forDoors),
        totalMinutes(forTotal),
        takesMinutesNotWhole(takesOther) {
    std::fill_n(wholeForDoor, table.count, int64_t{0});
  }

  bool count(int i, float minutes, QuickForm form) {
    int64_t whole;
    if (isWholeQuickNumber(minutes, form, whole)) [[likely]] {
      countRuns(i);
      wholeForDoor[i] += whole;
      wholeForTotal += whole;
      return true;
    }
    if (!takesMinutesNotWhole) return false;
    ++minutesNotWhole;
    countRuns(i);
    addWholeNotNegative(doorMinutes[i], wholeForDoor[i]);
    wholeForDoor[i] = 0;
    addWholeNotNegative(totalMinutes, wholeForTotal);
    wholeForTotal = 0;
    addToChange(doorMinutes[i], minutes);
    addToChange(totalMinutes, minutes);
    return true;
  }
  void countRuns(int i) {
    table.runs[i] = countRun(table.runs[i]);
    totals.totalRuns = countRun(totals.totalRuns);
  }
  // Adding nothing changes no row: the highest is never below the change.
  void finish() {
    for (int i = 0; i < table.count; ++i)
      if (wholeForDoor[i] != 0) addWholeNotNegative(doorMinutes[i], wholeForDoor[i]);
    addWholeNotNegative(totalMinutes, wholeForTotal);
  }
};

// The longest line (from its first byte to its carriage return) whose
// texts keep the room in use below `storageBelow`: a line of L bytes has
// texts of at most L - kRecordTexts - 1 bytes in all (its commas and a
// number byte left out), each of which takes at most 3 more, and they
// replace the `heldRoom` of the record's texts.
size_t longestLineBelow(size_t storageBelow, size_t heldRoom) {
  constexpr size_t kMostRoomOverLine = 2 * kRecordTexts - 1;
  const size_t base = textStorageInUse() - heldRoom;
  if (storageBelow <= base + kMostRoomOverLine + 1) return 0;
  return storageBelow - base - kMostRoomOverLine - 1;
}

// The one loop of both: the run's lines while they are records the
// counting takes, then what the record loop would leave after the last of
// them: its texts held by the record (and kept past the end test), its
// date the to-date (as long as the one before, so only its bytes change),
// the reader after it.
template <RunCounting Counting>
PlainRunTaken tallyPlainRun(TrackingReader& reader, TrackingRecord& record, const DoorTable& table,
                            ReportTotals& totals, uint64_t stop, const PlainRunLimits& limits,
                            Counting& counting) {
  FieldReader& fields = reader.fields;
  // Where in the block the records from `stop` on start.
  const size_t stopInBlock = static_cast<size_t>(
      std::min<uint64_t>(stop - std::min(stop, fields.blockStart), fields.length));
  PlainLineRun run;
  if (!startPlainLineRun<kRecordTexts>(fields, record.room, stopInBlock, run)) return {};
  // Tested only where asked: the run's loop keeps its bound in a register
  // then (three instructions a record fewer in a piece, as callgrind counts
  // them).
  if (limits.storageBelow != SIZE_MAX) [[unlikely]]
    run.longestLine =
        std::min(run.longestLine, longestLineBelow(limits.storageBelow, record.room));
  const size_t dateLength = totals.toDate.size();
  const size_t taken = takePlainLines<kRecordTexts>(
      run, [&](const RunLine& line, float minutes, QuickForm form) {
        if (line.ends[kDate] - line.start != dateLength) return false;
        const std::string_view name = runLineText(run, line, kDoorName);
        const int slot =
            name.size() <= 16 ? findShortBlockDoor(table, name) : findDoor(table, name);
        return slot != 0 && counting.count(slot - 1, minutes, form);
      });
  if (taken == 0) return {};

  counting.finish();
  const RunLine last = lastRunLine<kRecordTexts>(run);
  for (int i = 0; i < kRecordTexts; ++i) record.text[i] = runLineText(run, last, i);
  record.minutes = runLineNumber<kRecordTexts>(run, last);
  holdPlainTexts(record);
  copyToDate(totals, record.date());
  endPlainLineRun(fields, run);
  keepTextsPastTheBlock(reader, record);
  return {static_cast<uint32_t>(taken), static_cast<uint32_t>(counting.minutesNotWhole),
          fields.blockStart + last.start};
}

}  // namespace

PlainRunTaken tallyPlainRecords(TrackingReader& reader, TrackingRecord& record, DoorTable& table,
                                ReportTotals& totals, uint64_t stop,
                                const PlainRunLimits& limits) {
  OnePassCounting counting{table, totals, limits.minutesNotWhole};
  return tallyPlainRun(reader, record, table, totals, stop, limits, counting);
}

PlainRunTaken tallyPlainRecordsOfPiece(TrackingReader& reader, TrackingRecord& record,
                                       DoorTable& table, ReportTotals& totals,
                                       SumChangeByParity* doorMinutes,
                                       SumChangeByParity& totalMinutes, uint64_t stop,
                                       const PlainRunLimits& limits) {
  PieceCounting counting{table, totals, doorMinutes, totalMinutes, limits.minutesNotWhole};
  return tallyPlainRun(reader, record, table, totals, stop, limits, counting);
}

}  // namespace quilmar
