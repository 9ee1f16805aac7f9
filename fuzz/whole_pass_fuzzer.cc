// Whole runs of the program, in process: the input is the tracking file,
// the run goes through runProgram with the console captured, and the report
// file and the console are checked afterwards.
//
// Checked on every input:
// - The run ends either with status 0, nothing on the console and a report
//   whose door lines, read back from the file, are ranked by runs and whose
//   runs add up to the total runs on its header; or with exactly one error
//   report on the console naming the message of its status.
// - A failure while the tracking file is read leaves the report file as it
//   was, holding the bytes put there before the run. A failure in the
//   report itself can only be the minutes share with total minutes of 0,
//   and leaves exactly the ten header lines.
// - The run with the file read in pieces, tiny ones, ends the same way to
//   the last console byte and leaves the same report file.
// - Both runs list the blocks' structural bytes with the path that the
//   input's length modulo 4 chooses among those the processor runs, so
//   that every path reads every kind of file.
// - An independent tally agrees: the tracking file read by the plain field
//   model, the doors tallied in order of first appearance, the exchange sort,
//   and the report composed line by line from its layout give the same
//   status and, for status 0, the same report bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "driver.h"
#include "field_model.h"
#include "memory_file.h"
#include "report/door_table.h"
#include "report/percentage.h"
#include "report/piece_settings.h"
#include "textio/number_scan.h"
#include "textio/console.h"
#include "textio/rendering.h"
#include "textio/run_time_error.h"
#include "textio/structural_index.h"
#include "testing/test_support.h"
#include "textio/text_storage.h"

namespace quilmar::fuzzing {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kSentinel = "not the report\r\n";

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "whole_pass_fuzzer: %s\n", what.c_str());
  std::abort();
}

void expect(bool holds, const std::string& what) {
  if (!holds) fail(what);
}

// ---------------------------------------------------------------------------
// The report read back from its bytes, without knowing what produced it.

constexpr std::string_view kColumnHeading =
    "DoorName         Runs      %Runs      Minutes   %Minutes";

std::string headerTail() {
  return "\r\n \r\n" + std::string(10, ' ') + "@X0D" + std::string(kColumnHeading) +
         std::string(kLineEnd) + std::string(10, ' ') + std::string(56, '-') +
         std::string(kLineEnd) + " " + std::string(kLineEnd);
}

// A number as formatNumber writes it: a blank or "-", digits, a blank.
bool parseUnformatted(std::string_view text, int64_t& value) {
  if (text.size() < 3 || (text[0] != ' ' && text[0] != '-') || text.back() != ' ') return false;
  value = 0;
  for (char c : text.substr(1, text.size() - 2)) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (text[0] == '-') value = -value;
  return true;
}

// A runs field of "#######,": eight bytes, blanks then digits with a comma
// between groups of three. Run counts here stay far below a million.
bool parseRunsField(std::string_view field, int64_t& value) {
  if (field.size() != 8) return false;
  value = 0;
  bool digitSeen = false;
  for (char c : field) {
    if (c == ' ' && !digitSeen) continue;
    digitSeen = true;
    if (c == ',') continue;
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return digitSeen;
}

// Checks a successful run's report on its own terms: the fixed header, the
// colours of the door lines, their ranking, and that their runs add up.
void checkReportShape(const std::string& report) {
  const std::string opening = "@X0D" + std::string(30, ' ') + "Door Usage Analysis\r\n \r\n@X09" +
                              std::string(25, ' ') + "From ";
  expect(report.compare(0, opening.size(), opening) == 0, "the report does not start as fixed");
  // The dates may hold any bytes, the door names only 13 each: the last
  // column rule is the real one.
  const std::string tail = headerTail();
  const size_t tailAt = report.rfind(tail);
  expect(tailAt != std::string::npos && tailAt >= opening.size(), "no column heading");

  const std::string runsLabel = "\r\n \r\n@X0F" + std::string(25, ' ') + "Total Runs of All Doors = ";
  const std::string timeLabel = "\r\n" + std::string(25, ' ') + "Total Time in All Doors = ";
  const size_t runsAt = report.rfind(runsLabel, tailAt);
  expect(runsAt != std::string::npos && runsAt >= opening.size(), "no total runs line");
  const size_t timeAt = report.find(timeLabel, runsAt);
  expect(timeAt != std::string::npos && timeAt < tailAt, "no total time line");
  int64_t totalRuns = 0, totalMinutes = 0;
  expect(parseUnformatted(std::string_view(report).substr(runsAt + runsLabel.size(),
                                                          timeAt - runsAt - runsLabel.size()),
                          totalRuns),
         "the total runs are not a number");
  expect(parseUnformatted(std::string_view(report).substr(
                              timeAt + timeLabel.size(), tailAt - timeAt - timeLabel.size()),
                          totalMinutes),
         "the total time is not a number");

  size_t at = tailAt + tail.size();
  int64_t sum = 0, previousRuns = INT64_MAX;
  int lines = 0;
  while (at < report.size()) {
    const std::string_view colour = lines % 2 == 0 ? "@X0B" : "@X0E";
    expect(report.compare(at, 4, colour) == 0, "a door line has the wrong colour");
    expect(report.compare(at + 4, 10, std::string(10, ' ')) == 0, "a door line lacks its indent");
    int64_t runs = 0;
    expect(at + 27 + 8 <= report.size() &&
               parseRunsField(std::string_view(report).substr(at + 27, 8), runs),
           "a door line's runs are not a runs field");
    expect(runs >= 1 && runs <= previousRuns, "the door lines are not ranked by runs");
    const std::string_view share = std::string_view(report).substr(at + 35, 16);
    expect(share.substr(0, 5) == "     " && share.substr(11, 5) == "     " &&
               share[8] == '.',
           "a door line's runs share is not in its place");
    const double shown = std::strtod(std::string(share.substr(5, 6)).c_str(), nullptr);
    expect(std::abs(shown - 100.0 * static_cast<double>(runs) / totalRuns) <= 0.0051,
           "a door line's runs share is wrong");
    const size_t end = report.find(kLineEnd, at + 51);
    expect(end != std::string::npos, "a door line has no line end");
    sum += runs;
    previousRuns = runs;
    ++lines;
    at = end + 2;
  }
  expect(lines >= 1 && lines <= kDoorSlots, "the report has no door line or too many");
  expect(sum == totalRuns, "the door lines' runs do not add up to the total runs");
}


// ---------------------------------------------------------------------------
// The independent tally: the tracking file read by the field model, doors
// in order of first appearance, the exchange sort, and the report
// composed from its layout. The number conversions, the minutes additions,
// the shares and the renderings are the program's own, checked elsewhere.

// How close to the size of the text storage the texts held at one moment
// must come before a run may fail with 14, and how far past it they must
// go before it has to: the program's own share (command words, transient
// texts) is counted a little differently here.
constexpr size_t kStorageSlack = 400;

struct Door {
  std::string name;
  int32_t runs = 0;
  int32_t minutes = 0;
};

struct Tally {
  explicit Tally(std::string_view file) : model(file) {}
  FieldModel model;
  // The outcome: 0, or the first failure's number.
  int status = 0;
  // Whether the failure came from the report's shares, after the tracking
  // file was read.
  bool failedInReport = false;
  std::string report;
  // The most room the texts held needed at any one moment.
  size_t peakTextDemand = 0;

  std::vector<Door> doors;
  std::unordered_map<std::string, size_t> slotOfName;  // index into doors
  int32_t totalRuns = 0;
  int32_t totalMinutes = 0;
  std::string fromDate, toDate;
  std::string fields[4];  // date, second, door, fourth: the latest record's
  std::string minutesText;
  size_t fixedTexts = 0;  // the command words, the row colour, the open file
  size_t namesHeld = 0;
};

size_t heldTexts(const Tally& tally) {
  size_t held = tally.fixedTexts + tally.namesHeld + storedTextSize(tally.fromDate.size()) +
                storedTextSize(tally.toDate.size());
  for (const std::string& field : tally.fields) held += storedTextSize(field.size());
  return held;
}

void noteDemand(Tally& tally, size_t transient) {
  tally.peakTextDemand = std::max(tally.peakTextDemand, heldTexts(tally) + transient);
}

using test_support::errorOf;

bool tallyString(Tally& tally, std::string& value) {
  const ModelField field = collectModelField(tally.model, false);
  if (field.pastEnd) {
    tally.status = kInputPastEndOfFile;
    return false;
  }
  // The raw text is collected while the field's old value is still held;
  // then the raw text and the new value, which replaces the old one, are
  // held together.
  const size_t rawSize = storedTextSize(field.rawText.size());
  noteDemand(tally, rawSize);
  std::string text = modelStringValue(field.rawText);
  value.clear();
  noteDemand(tally, rawSize + storedTextSize(text.size()));
  value = std::move(text);
  return true;
}

bool tallyNumberText(Tally& tally) {
  ModelField field = collectModelField(tally.model, true);
  if (field.pastEnd) {
    tally.status = kInputPastEndOfFile;
    return false;
  }
  noteDemand(tally, storedTextSize(field.rawText.size()));
  tally.minutesText = std::move(field.rawText);
  return true;
}

bool tallyFirstRecord(Tally& tally) {
  for (std::string& field : tally.fields)
    if (!tallyString(tally, field)) return false;
  if (!tallyNumberText(tally)) return false;
  int32_t minutes = 0;
  tally.status = errorOf([&] { minutes = numberToLong(scanNumber(tally.minutesText)); });
  if (tally.status != 0) return false;
  tally.doors.push_back({tally.fields[2], 1, minutes});
  tally.slotOfName.emplace(tally.fields[2], 0);
  tally.namesHeld += storedTextSize(tally.fields[2].size());
  tally.totalRuns = 1;
  tally.totalMinutes = minutes;
  tally.fromDate = tally.fields[0];
  noteDemand(tally, 0);
  return true;
}

bool tallyRecord(Tally& tally) {
  for (std::string& field : tally.fields)
    if (!tallyString(tally, field)) return false;
  if (!tallyNumberText(tally)) return false;
  float minutes = 0.0f;
  tally.status = errorOf([&] { minutes = numberToSingle(scanNumber(tally.minutesText)); });
  if (tally.status != 0) return false;

  tally.toDate = tally.fields[0];
  noteDemand(tally, 0);
  // Names are unique, so the slot found is the one a search in slot order
  // would find.
  auto found = tally.slotOfName.find(tally.fields[2]);
  if (found == tally.slotOfName.end()) {
    // The table's limit: a further name fails before it is stored.
    if (tally.doors.size() == kDoorSlots) {
      tally.status = kSubscriptOutOfRange;
      return false;
    }
    found = tally.slotOfName.emplace(tally.fields[2], tally.doors.size()).first;
    tally.doors.push_back({tally.fields[2], 0, 0});
    tally.namesHeld += storedTextSize(tally.fields[2].size());
    noteDemand(tally, 0);
  }
  Door* door = &tally.doors[found->second];
  ++door->runs;
  tally.status = errorOf([&] { door->minutes = addMinutes(door->minutes, minutes); });
  if (tally.status != 0) return false;
  ++tally.totalRuns;
  tally.status = errorOf([&] { tally.totalMinutes = addMinutes(tally.totalMinutes, minutes); });
  return tally.status == 0;
}

void rankDoors(std::vector<Door>& doors) {
  for (size_t i = 0; i + 1 < doors.size(); ++i)
    for (size_t j = i + 1; j < doors.size(); ++j)
      if (doors[i].runs < doors[j].runs) std::swap(doors[i], doors[j]);
}

void composeReport(Tally& tally) {
  auto line = [&](std::initializer_list<std::string_view> items) {
    for (std::string_view item : items) tally.report += item;
    tally.report += kLineEnd;
  };
  const std::string blanks10(10, ' '), blanks25(25, ' '), blanks30(30, ' '), blanks5(5, ' ');
  line({"@X0D", blanks30, "Door Usage Analysis"});
  line({" "});
  line({"@X09", blanks25, "From ", tally.fromDate, " to ", tally.toDate});
  line({" "});
  line({"@X0F", blanks25, "Total Runs of All Doors = ", formatNumber(tally.totalRuns)});
  line({blanks25, "Total Time in All Doors = ", formatNumber(tally.totalMinutes)});
  line({" "});
  line({blanks10, "@X0D", kColumnHeading});
  line({blanks10, std::string(56, '-')});
  line({" "});
  for (size_t i = 0; i < tally.doors.size(); ++i) {
    const Door& door = tally.doors[i];
    float runsShare = 0.0f, minutesShare = 0.0f;
    tally.status = errorOf([&] {
      runsShare = percentage(door.runs, tally.totalRuns);
      minutesShare = percentage(door.minutes, tally.totalMinutes);
    });
    if (tally.status != 0) {
      tally.failedInReport = true;
      return;
    }
    line({i % 2 == 0 ? "@X0B" : "@X0E", blanks10, formatUsing("\\           \\", door.name),
          formatUsing("#######,", door.runs), blanks5, formatUsing("###.##", runsShare), blanks5,
          formatUsing("#######,", door.minutes), blanks5, formatUsing("###.##", minutesShare)});
  }
}

// The whole run as the tally sees it. `fixedTexts` is the room the
// command words and the row colour take.
Tally tallyRun(std::string_view file, size_t fixedTexts) {
  Tally tally(file);
  tally.fixedTexts = fixedTexts + kOpenFileBytes;
  if (!tallyFirstRecord(tally)) return tally;
  do {
    if (!tallyRecord(tally)) return tally;
  } while (!modelAtEnd(tally.model));
  rankDoors(tally.doors);
  composeReport(tally);
  return tally;
}

// ---------------------------------------------------------------------------

std::string errorReportPattern(int status) {
  return "\r\n" + std::string(errorMessage(static_cast<uint16_t>(status))) +
         " in module QUILMAR  at address ";
}

bool isErrorReport(const std::string& console, int status) {
  const std::string start = errorReportPattern(status);
  if (console.size() != start.size() + 11 || console.compare(0, start.size(), start) != 0)
    return false;
  const std::string_view place = std::string_view(console).substr(start.size(), 9);
  for (size_t i = 0; i < 9; ++i) {
    const char c = place[i];
    const bool ok = i == 4 ? c == ':' : ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
    if (!ok) return false;
  }
  return console.compare(start.size() + 9, 2, kLineEnd) == 0;
}

std::string describe(int status, const std::string& console) {
  std::string text = "status " + std::to_string(status) + ", console [";
  for (unsigned char c : console) {
    if (c >= 32 && c < 127) text += static_cast<char>(c);
    else text += "\\x" + std::to_string(c);
  }
  return text + "]";
}

void fuzzOne(std::string_view input) {
  static const MemoryFile trackingFile = createMemoryFile();
  static const MemoryFile reportFile = createMemoryFile();
  fillMemoryFile(trackingFile, input);
  // The report file exists before the run: only its bytes tell whether the
  // run opened it, since creating it empties it.
  fillMemoryFile(reportFile, kSentinel);

  const StructuralPath path = kStructuralPaths[input.size() % 4];
  chooseStructuralPath(canRunStructuralPath(path) ? path : kStructuralPaths[1]);

  const std::string commandTail = trackingFile.path + " " + reportFile.path;
  PieceSettings inTurn;
  inTurn.usePieces = false;
  std::string console;
  captureConsole(&console);
  const int status = runProgram(commandTail, inTurn);
  captureConsole(nullptr);

  const std::string report = readMemoryFile(reportFile);
  const bool untouched = report == kSentinel;
  const std::string outcome = describe(status, console);

  // The same run with the file read in pieces of a few bytes on two
  // threads gives the same status, console bytes and report, to the place
  // of a failure.
  PieceSettings inPieces;
  inPieces.smallestFile = 0;
  inPieces.pieceBytes = 1 + input.size() % 61;
  inPieces.threads = 2;
  fillMemoryFile(reportFile, kSentinel);
  std::string consoleInPieces;
  captureConsole(&consoleInPieces);
  const int statusInPieces = runProgram(commandTail, inPieces);
  captureConsole(nullptr);
  expect(statusInPieces == status && consoleInPieces == console,
         "read in pieces the run ends otherwise: " + describe(statusInPieces, consoleInPieces) +
             " against " + outcome);
  expect(readMemoryFile(reportFile) == report,
         "read in pieces the run leaves another report file: " + outcome);

  // The run on its own terms.
  if (status == 0) {
    expect(console.empty(), "a successful run wrote to the console: " + outcome);
    checkReportShape(report);
  } else {
    expect(isErrorReport(console, status),
           "the console is not one error report matching the status: " + outcome);
    const bool allowed = status == kOverflow || status == kSubscriptOutOfRange ||
                         status == kDivisionByZero || status == kTypeMismatch ||
                         status == kOutOfStringSpace || status == kInputPastEndOfFile;
    expect(allowed, "a tracking file's bytes raised an unexpected error: " + outcome);
    if (!untouched) {
      expect(status == kOverflow || status == kDivisionByZero,
             "a failure while reading touched the report file: " + outcome);
      expect(report.find("Total Time in All Doors =  0 \r\n") != std::string::npos,
             "a failing share left a report without total minutes of 0: " + outcome);
    }
  }

  // The run against the independent tally. The command words take the
  // tail and both words, the row colour four bytes.
  const size_t commandTexts = storedTextSize(commandTail.size()) +
                              storedTextSize(trackingFile.path.size()) +
                              storedTextSize(reportFile.path.size()) + storedTextSize(4);
  const Tally tally = tallyRun(input, commandTexts);
  const bool storageTight = tally.peakTextDemand + kStorageSlack > kTextStorageBytes;
  const bool storageExceeded = tally.peakTextDemand > kTextStorageBytes + kStorageSlack;
  if (status == kOutOfStringSpace) {
    expect(storageTight, "14 raised while the texts held fit the storage with room to spare: " +
                             outcome + ", peak " + std::to_string(tally.peakTextDemand));
    return;
  }
  expect(!storageExceeded, "no 14 although the texts held exceed the storage: " + outcome);
  expect(status == tally.status,
         "the run and the tally disagree: " + outcome + ", tally " + std::to_string(tally.status));
  if (status == 0 || tally.failedInReport) {
    expect(report == tally.report,
           "the report differs from the one composed from the tally: " + outcome);
  } else {
    expect(untouched, "a failure while reading touched the report file: " + outcome);
  }
}

}  // namespace
}  // namespace quilmar::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quilmar::fuzzing::fuzzOne(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
