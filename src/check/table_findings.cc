#include "check/table_findings.h"

#include <cstdlib>

#include "check/door_names.h"
#include "check/finding_words.h"
#include "companion_text.h"
#include "report/door_table.h"
#include "report/report_writer.h"
#include "textio/text_storage.h"

namespace quilmar {

namespace {

// Findings about the file as a whole come after every finding at a place.
constexpr uint64_t kAfterEverything = UINT64_MAX;

std::string placeText(EditorPosition at) {
  return std::to_string(at.line) + ":" + std::to_string(at.column);
}

}  // namespace

void addToTable(CheckRun& run) {
  run.phase = CheckRun::kAdding;
  const float minutes = run.record.minutes;
  const bool whole = isWholeMinutes(minutes);
  int slot = 0;
  int32_t doorBefore = 0;
  const int32_t totalBefore = run.totals.totalMinutes;
  if (!whole) {
    slot = findDoor(run.table, run.record.doorName());
    if (slot != 0) doorBefore = run.table.minutes[slot - 1];
  }
  const int16_t doorsBefore = run.table.count;
  addRecord(run.table, run.totals, run.record);
  if (run.table.count != doorsBefore) noteDoorPlace(run, run.table.count);
  if (!whole) {
    if (slot == 0) slot = findDoor(run.table, run.record.doorName());
    if (showsNext(run.findings, FindingKind::kMinutesRounded)) {
      const int64_t doorAdded = int64_t{run.table.minutes[slot - 1]} - doorBefore;
      const int64_t totalAdded = int64_t{run.totals.totalMinutes} - totalBefore;
      addFinding(run.findings, FindingKind::kMinutesRounded, run.recordStart, run.minutesAt,
                 "minutes " + minutesValue(minutes) + " are not whole: quilmar adds " +
                     withThousands(doorAdded) + " to the door's minutes and " +
                     withThousands(totalAdded) + " to the total");
    } else {
      countFinding(run.findings, FindingKind::kMinutesRounded, run.minutesAt);
    }
  }
  run.peakStorage = std::max(run.peakStorage, textStorageInUse());
}

void noteDoorNames(CheckRun& run) {
  for (int slot = 1; slot <= run.doorsNoted; ++slot) {
    const uint64_t offset = run.doorOffset[slot - 1];
    const EditorPosition at = run.doorAt[slot - 1];
    const std::string& name = run.table.name[slot - 1];
    if (reportCutsCharacter(name)) {
      if (showsNext(run.findings, FindingKind::kDoorCutCharacter))
        addFinding(run.findings, FindingKind::kDoorCutCharacter, offset, at,
                   "door name " + quotedText(name) + " is cut inside a character by the report's " +
                       std::to_string(kDoorNameBytes) + "-byte name column; shorten it");
      else
        countFinding(run.findings, FindingKind::kDoorCutCharacter, at);
    }
    for (int earlier = 1; earlier < slot; ++earlier) {
      const std::string& other = run.table.name[earlier - 1];
      const NameLikeness likeness = compareDoorNames(other, name);
      if (likeness == NameLikeness::kDistinct) continue;
      const FindingKind kind = likeness == NameLikeness::kCaseOnly       ? FindingKind::kDoorCase
                               : likeness == NameLikeness::kEndBlanksOnly ? FindingKind::kDoorEndBlanks
                                                                          : FindingKind::kDoorSameInReport;
      if (!showsNext(run.findings, kind)) {
        countFinding(run.findings, kind, at);
        continue;
      }
      const std::string both = "door name " + quotedText(name) + " and " + quotedText(other) +
                               " (at " + placeText(run.doorAt[earlier - 1]) + ")";
      std::string message;
      if (kind == FindingKind::kDoorCase)
        message = both + " differ only in case: quilmar counts two doors; write them alike";
      else if (kind == FindingKind::kDoorEndBlanks)
        message = both + " differ only in blanks at their ends: quilmar counts two doors; remove "
                         "the blanks";
      else
        message = both + " both show as " +
                  quotedText(std::string_view(name).substr(0, kDoorNameBytes)) +
                  " in the report; make their first " + std::to_string(kDoorNameBytes) +
                  " bytes differ";
      addFinding(run.findings, kind, offset, at, std::move(message));
    }
  }
}

void noteLimits(CheckRun& run, bool complete) {
  auto limit = [&](std::string message) {
    addFinding(run.findings, FindingKind::kNearLimit, kAfterEverything, EditorPosition{},
               std::move(message));
  };
  if (run.table.count >= kDoorSlots * 9 / 10)
    limit(countOf(run.table.count, "distinct door name", "distinct door names") + " of the " +
          withThousands(kDoorSlots) + " quilmar can hold");
  if (run.peakStorage >= kTextStorageBytes * 9 / 10)
    limit("the texts quilmar holds take up to " + withThousands(static_cast<int64_t>(run.peakStorage)) +
          " of its " + withThousands(kTextStorageBytes) + " bytes of text storage (door names, "
          "dates, the fields of a record and the file names)");
  constexpr int64_t kNear = int64_t{INT32_MAX} * 9 / 10;
  if (!complete) return;
  if (std::abs(int64_t{run.totals.totalMinutes}) >= kNear)
    limit("total minutes " + withThousands(run.totals.totalMinutes) +
          " are close to the most quilmar can count, 2,147,483,647 either way");
  if (int64_t{run.totals.totalRuns} >= kNear || run.totals.totalRuns < 0)
    limit("total runs " + withThousands(run.totals.totalRuns) +
          " are close to the most quilmar can count, 2,147,483,647");
}

}  // namespace quilmar
