#include "check/fatal_endings.h"

#include <cmath>
#include <string>
#include <unordered_set>

#include "check/finding_words.h"
#include "check/line_shape.h"
#include "companion_text.h"
#include "report/door_table.h"
#include "report/report_writer.h"
#include "report/tracking_reader.h"
#include "textio/file_window.h"
#include "textio/run_time_error.h"
#include "textio/text_storage.h"

namespace quilmar {

namespace {

// Distinct door names counted past quilmar's end at most: the count then
// says "at least".
constexpr size_t kNamesCounted = 100000;

uint64_t nameHash(std::string_view name) {
  uint64_t hash = 14695981039346656037u;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
  return hash;
}

// The distinct door names of the whole file, when quilmar's table, full,
// has just refused the record's: the table's, the record's, and those of
// the records after it, read on as quilmar reads them, each kept as a hash.
std::string distinctNamesText(CheckRun& run) {
  std::unordered_set<uint64_t> names;
  for (int slot = 1; slot <= run.table.count; ++slot) names.insert(nameHash(run.table.name[slot - 1]));
  names.insert(nameHash(run.record.doorName()));
  bool whole = true;
  try {
    while (!atEnd(run.reader)) {
      if (names.size() >= kNamesCounted) {
        whole = false;
        break;
      }
      keepWindowFrom(run.window, consumedBytes(run.reader.fields));
      readRecord(run.reader, run.record);
      names.insert(nameHash(run.record.doorName()));
    }
  } catch (const RunTimeError&) {
    whole = false;  // the rest is not read: a record cut short, or no room
  }
  return (whole ? "the file holds " : "the file holds at least ") +
         countOf(static_cast<int64_t>(names.size()), "distinct door name", "distinct door names");
}

std::string doorPastLimitMessage(CheckRun& run) {
  // The record's name, before the records after it are read.
  const std::string name = "door name " + quotedText(run.record.doorName());
  return name + " is the " + withThousands(kDoorSlots + 1) +
         "st distinct door name: quilmar holds " + withThousands(kDoorSlots) +
         " and ends with error 9, and " + distinctNamesText(run) +
         "; merge names that mean one door (Q301 to Q303 show them), or report on the file in parts";
}

// A record's minutes that take a sum past the most it holds. quilmar adds
// them to the door's sum first, then to the total (countRecord): a door's
// run is counted before its minutes, the total's run after the door's
// minutes, so the door's sum raised where the doors' runs add up to one
// more than the total's, or where a door new to the table has no run yet.
std::string sumPastLimitMessage(CheckRun& run) {
  const float minutes = run.record.minutes;
  const int slot = findDoor(run.table, run.record.doorName());
  int64_t runs = 0;
  for (int i = 0; i < run.table.count; ++i) runs += run.table.runs[i];
  const bool doorRaised =
      slot == 0 || run.table.runs[slot - 1] == 0 || runs != int64_t{run.totals.totalRuns};
  const std::string fix =
      "; minutes this large are a wrong record (a clock jump, a field of seconds): correct or "
      "delete it";
  if (!std::isfinite(minutes) || std::fabs(minutes) >= 0x1p62f)
    return "these minutes, " + minutesValue(minutes) +
           ", are past any sum quilmar can count, and it ends with error 6" + fix;
  const int32_t sum = doorRaised ? (slot == 0 ? 0 : run.table.minutes[slot - 1]) : run.totals.totalMinutes;
  const int64_t reached = std::llround(static_cast<double>(sum) + static_cast<double>(minutes));
  const std::string what = doorRaised ? "the minutes of " + quotedText(run.record.doorName())
                                      : std::string("the total");
  return "these minutes, " + minutesValue(minutes) + ", bring " + what + " to " +
         withThousands(reached) + ", past the most quilmar can count, " +
         withThousands(kMostMinutesSum) + " either way, and it ends with error 6" + fix;
}

std::string storageMessage(CheckRun& run) {
  size_t names = 0;
  for (int slot = 1; slot <= run.table.count; ++slot)
    names += storedTextSize(run.table.name[slot - 1].size());
  const std::string held =
      run.table.count == 0
          ? "no door is counted yet, and what this record needs is more than is left beside "
            "the file names"
          : "the " + countOf(run.table.count, "door name", "door names") + " of the table hold " +
                withThousands(static_cast<int64_t>(names)) +
                " bytes of it, and what this record needs is more than is left beside them, the "
                "dates and the file names";
  return "quilmar's text storage, " + withThousands(kTextStorageBytes) +
         " bytes, runs out here, and it ends with error 14: " + held + "; the report shows " +
         std::to_string(kDoorNameBytes) +
         " bytes of a name, so shorten the names, or report on the file in parts";
}

}  // namespace

void noteFatalEnding(CheckRun& run, uint16_t error, EditorPosition at) {
  const uint64_t offset = run.current.start;
  if (error == kOverflow && run.phase == CheckRun::kAdding) {
    if (Finding* shown = newFinding(run.findings, FindingKind::kMinutesPastLimit, offset, at))
      shown->message = sumPastLimitMessage(run);
  } else if (error == kOverflow && run.phase == CheckRun::kReading &&
             run.current.field == kMinutesField) {
    // The first record's minutes are read as a whole number (readLong, a
    // signed 32-bit one), a later record's as a single-precision one.
    if (Finding* shown = newFinding(run.findings, FindingKind::kMinutesPastLimit, offset, at))
      shown->message = "these minutes are past the most quilmar can read" +
                       (run.current.number == 0
                            ? " as a whole number, " + withThousands(INT32_MAX) + " either way,"
                            : std::string(" as a number,")) +
                       " and it ends with error 6 as it reads them; minutes this large are a "
                       "wrong record (a clock jump, a field of seconds): correct or delete it";
  } else if (error == kSubscriptOutOfRange && run.phase == CheckRun::kAdding) {
    if (Finding* shown = newFinding(run.findings, FindingKind::kDoorPastLimit, offset, at))
      shown->message = doorPastLimitMessage(run);
  } else if (error == kOutOfStringSpace &&
             (run.phase == CheckRun::kReading || run.phase == CheckRun::kAdding)) {
    if (Finding* shown = newFinding(run.findings, FindingKind::kStorageRunsOut, offset, at))
      shown->message = storageMessage(run);
  }
}

}  // namespace quilmar
