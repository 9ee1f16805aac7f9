/*
 * Turns the state of the door table and the running sums into findings. While records are read,
 * sumsBefore and noteRounding bracket the adding of a record, and noteDoorPlace stores where each
 * new door stands. Once reading ends, noteDoorNames compares the names using those stored places,
 * and noteLimits looks at counts, storage and totals. Door slots are numbered from 1 while the
 * arrays start at 0, and the table must still be in the order the places were noted.
 */
#include "check/table_findings.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "check/door_names.h"
#include "check/finding_words.h"
#include "companion_text.h"
#include "report/door_table.h"
#include "report/report_writer.h"
#include "textio/run_time_error.h"
#include "textio/text_storage.h"

namespace quilmar {

namespace {

// Findings about the file as a whole come after every finding at a place.
constexpr uint64_t kAfterEverything = UINT64_MAX;

std::string placeText(EditorPosition at) {
  return std::to_string(at.line) + ":" + std::to_string(at.column);
}

}  // namespace

// Must run before the record is added. For a door not yet in the table, slot and door both stay 0,
// so everything the door holds afterwards counts as added by this record.
SumsBefore sumsBefore(const CheckRun& run) {
  SumsBefore sums;
  sums.slot = findDoor(run.table, run.record.doorName());
  if (sums.slot != 0) sums.door = run.table.minutes[sums.slot - 1];
  sums.total = run.totals.totalMinutes;
  return sums;
}

// Measures what was added as the difference of the stored sums instead of rounding again: a door
// going from 30 to 42 was given 12. Door and total are measured apart, so the message holds even
// where the two differ.
void noteRounding(CheckRun& run, const SumsBefore& before) {
  const EditorPosition at = minutesPlace(run);
  Finding* shown = newFinding(run.findings, FindingKind::kMinutesRounded, run.current.start, at);
  if (shown == nullptr) return;
  // A door that was new before the adding has its slot by now, so it is looked up again. The
  // record must already be in the table, since slot 0 would index before the array.
  const int slot = before.slot != 0 ? before.slot : findDoor(run.table, run.record.doorName());
  // Widened before subtracting, because the difference of two 32-bit sums may not fit in 32 bits.
  const int64_t doorAdded = int64_t{run.table.minutes[slot - 1]} - before.door;
  const int64_t totalAdded = int64_t{run.totals.totalMinutes} - before.total;
  shown->message = "minutes " + minutesValue(run.record.minutes) + " are not whole: quilmar adds " +
                   withThousands(doorAdded) + " to the door's minutes and " +
                   withThousands(totalAdded) + " to the total";
}

// Call it while the record that brought the door is still the current one, since place and offset
// come from that record. Slots must arrive in the order 1, 2, 3, because noted becomes the upper
// end of the walk in noteDoorNames.
void noteDoorPlace(CheckRun& run, int slot) {
  DoorPlaces& doors = run.doors;
  doors.at[slot - 1] = doorNamePlace(run);
  doors.offset[slot - 1] = run.current.start;
  doors.noted = slot;
}

void noteDoorNames(CheckRun& run) {
  const DoorPlaces& doors = run.doors;
  // A header row's door is told with the header row.
  const int firstCompared = run.saved.headerBytes != 0 ? 2 : 1;
  // Names that look the same in the report, by the bytes the report shows:
  // the slot of the first such name, and how many share them.
  std::map<std::string_view, std::pair<int, int>> shownAlike;
  // Each pair of names is met once, at the later of the two, so a finding stands at the later name
  // and points back to the earlier one.
  for (int slot = 1; slot <= doors.noted; ++slot) {
    const uint64_t offset = doors.offset[slot - 1];
    const EditorPosition at = doors.at[slot - 1];
    const std::string& name = run.table.name[slot - 1];
    // This test comes before the header row is skipped, so a header's door name is checked for a
    // cut character too.
    if (reportCutsCharacter(name)) {
      if (Finding* shown = newFinding(run.findings, FindingKind::kDoorCutCharacter, offset, at))
        shown->message = "door name " + quotedText(name) +
                         " is cut inside a character by the report's " +
                         std::to_string(kDoorNameBytes) + "-byte name column; shorten it";
    }
    if (slot < firstCompared) continue;
    // A shorter name is shown whole and cannot become alike by cutting. A name of exactly
    // kDoorNameBytes takes part, because a longer name may be cut down to it. The map's keys are
    // views into the table's names, which must not change while the map is in use.
    if (name.size() >= kDoorNameBytes) {
      auto& alike = shownAlike[std::string_view(name).substr(0, kDoorNameBytes)];
      // A new entry starts as {0, 0}, so only the first name of a set stores its slot. Names alike
      // in slots 2, 5 and 7 end as {2, 3}.
      if (alike.second++ == 0) alike.first = slot;
    }
    for (int earlier = firstCompared; earlier < slot; ++earlier) {
      const std::string& other = run.table.name[earlier - 1];
      const NameLikeness likeness = compareDoorNames(other, name);
      // Any other likeness gives no finding here; names alike only in their first bytes are
      // gathered in shownAlike instead.
      if (likeness != NameLikeness::kCaseOnly && likeness != NameLikeness::kEndBlanksOnly) continue;
      const FindingKind kind =
          likeness == NameLikeness::kCaseOnly ? FindingKind::kDoorCase : FindingKind::kDoorEndBlanks;
      Finding* shown = newFinding(run.findings, kind, offset, at);
      if (shown == nullptr) continue;
      const std::string both = "door name " + quotedText(name) + " and " + quotedText(other) +
                               " (at " + placeText(doors.at[earlier - 1]) + ")";
      if (kind == FindingKind::kDoorCase)
        shown->message = both + " differ only in case: quilmar counts two doors; write them alike";
      else
        shown->message = both + " differ only in blanks at their ends: quilmar counts two doors; "
                                "remove the blanks";
    }
  }
  // One finding for each set of names alike, at the second of them, in the
  // order the table took them.
  std::vector<std::pair<int, int>> sets;
  for (const auto& [shows, alike] : shownAlike)
    if (alike.second > 1) sets.push_back(alike);
  // The map is ordered by the names' bytes. Sorting the pairs orders the sets by first slot, which
  // no two sets share.
  std::sort(sets.begin(), sets.end());
  for (const auto& [first, count] : sets) {
    const std::string_view shows = std::string_view(run.table.name[first - 1]).substr(0, kDoorNameBytes);
    // The search needs no upper bound, because a count above 1 proves that a later slot shows the
    // same bytes. For slots 2, 5 and 7 it starts at 3 and stops at 5.
    int second = first + 1;
    while (std::string_view(run.table.name[second - 1]).substr(0, kDoorNameBytes) != shows ||
           run.table.name[second - 1].size() < kDoorNameBytes)
      ++second;
    Finding* shown = newFinding(run.findings, FindingKind::kDoorSameInReport,
                                doors.offset[second - 1], doors.at[second - 1]);
    if (shown == nullptr) continue;
    shown->message = countOf(count, "door name", "door names") + " show as " + quotedText(shows) +
                     " in the report, this one, " + quotedText(run.table.name[second - 1]) +
                     ", and " + quotedText(run.table.name[first - 1]) + " (at " +
                     placeText(doors.at[first - 1]) + ")" +
                     (count > 2 ? " among them" : "") + "; make their first " +
                     std::to_string(kDoorNameBytes) + " bytes differ";
  }
}

// The error passed in silences the warning about the very limit that was hit, as that failure is
// reported in its own right. The other limits are still tested.
void noteLimits(CheckRun& run, bool complete, uint16_t error) {
  auto limit = [&](std::string message) {
    addFinding(run.findings, FindingKind::kNearLimit, kAfterEverything, EditorPosition{},
               std::move(message));
  };
  // Near a limit only where quilmar does not fail on it.
  if (run.table.count >= kDoorSlots * 9 / 10 && error != kSubscriptOutOfRange)
    limit(countOf(run.table.count, "distinct door name", "distinct door names") + " of the " +
          withThousands(kDoorSlots) + " quilmar can hold");
  // The peak is tested, not the final use, as storage may have been nearly full only for a while.
  if (run.peakStorage >= kStorageNearFull && error != kOutOfStringSpace)
    limit("the texts quilmar holds take up to " + withThousands(static_cast<int64_t>(run.peakStorage)) +
          " of its " + withThousands(kTextStorageBytes) + " bytes of text storage (door names, "
          "dates, the fields of a record and the file names)");
  constexpr int64_t kNear = kMostMinutesSum * 9 / 10;
  // After a failure the totals cover only the records read so far, so they say nothing about the
  // whole file.
  if (!complete) return;
  // The sums are signed 32-bit numbers.
  const std::string most = "the most quilmar can count, " + withThousands(kMostMinutesSum);
  // Taken in 64 bits, since the lowest 32-bit value, -2147483648, has no positive counterpart in
  // 32 bits.
  if (std::abs(int64_t{run.totals.totalMinutes}) >= kNear)
    limit("total minutes " + withThousands(run.totals.totalMinutes) + " are close to " + most +
          " either way");
  // A negative run count would pass under the first test, so it is asked for separately.
  if (int64_t{run.totals.totalRuns} >= kNear || run.totals.totalRuns < 0)
    limit("total runs " + withThousands(run.totals.totalRuns) + " are close to " + most);
}

// Carries no place in the file, because the sum belongs to the records together and not to one
// line.
void noteZeroTotal(CheckRun& run) {
  addFinding(run.findings, FindingKind::kZeroTotal, kAfterEverything, EditorPosition{},
             "the minutes add up to 0: quilmar writes the report's ten header lines and then "
             "fails on the first door's share of the minutes");
}

}  // namespace quilmar
