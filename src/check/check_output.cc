/*
 * Turns a finished check result into the text to print, as lines or as JSON, and neither prints
 * nor changes the result. Both forms walk the same findingLines and take their last sentence from
 * closingMessage, so a finding or verdict is worded alike in both. File names go through
 * escapedPath before they reach the output, and the JSON form then quotes them with jsonString.
 */
#include "check/check_output.h"

#include <string>

#include "check/finding_words.h"
#include "check/tracking_check.h"
#include "companion_text.h"
#include "textio/run_time_error.h"

namespace quilmar {

namespace {

// A line of 0 means no place, and leaves the file name alone: "TRACK.TRK: " against
// "TRACK.TRK:18:15: ".
std::string placePrefix(std::string_view fileName, EditorPosition at) {
  std::string prefix = escapedPath(fileName);
  if (at.line != 0) {
    prefix += ':';
    prefix += std::to_string(at.line);
    prefix += ':';
    prefix += std::to_string(at.column);
  }
  prefix += ": ";
  return prefix;
}

// A line with a count in `more` stands for findings that are not shown singly, so its text is made
// from its kind: 1 gives "and 1 more run of records out of place", 2 gives "and 2 more runs".
std::string lineMessage(const FindingLine& line) {
  if (line.more == 0) return std::string(line.message);
  const FindingInfo& info = findingInfo(line.kind);
  return "and " + countOf(static_cast<int64_t>(line.more), "more " + std::string(info.one),
                          "more " + std::string(info.many));
}

// What quilmar does with the file's records.
std::string recordsVerdict(const Verdict& verdict) {
  if (verdict.writesReport)
    return "quilmar will write the report: " + countOf(verdict.doors, "door", "doors") + ", " +
           countOf(verdict.runs, "run", "runs") + ", " + countOf(verdict.minutes, "minute", "minutes") +
           ", from " + quotedText(verdict.fromDate) + " to " + quotedText(verdict.toDate);
  return "quilmar will end with error " + std::to_string(verdict.error) + ", \"" +
         std::string(errorMessage(verdict.error)) + "\"" +
         (verdict.inReport ? ", while it writes the report" : "");
}

// What quilmar does with names it cannot be given, and then with the
// records once the file is renamed.
std::string namesVerdict(const CheckResult& result) {
  const NameOutcome& names = result.names;
  // The first case that holds decides, so the last is reached only when quilmar gets its words,
  // takes them without an error and opens this same file.
  std::string text;
  if (names.usage)
    text = "quilmar will print its usage text: the names make fewer than two words";
  else if (names.error != 0)
    text = "quilmar will end with error " + std::to_string(names.error) + ", \"" +
           std::string(errorMessage(names.error)) + "\", as it takes " +
           escapedPath(names.trackingWord, true) + " for the tracking file";
  else if (!names.sameFile)
    text = "quilmar will read another file, " + escapedPath(names.trackingWord, true) +
           ", for the tracking file";
  else
    text = "quilmar will read this file and write its report to " +
           escapedPath(names.reportWord, true);
  return text + "; with the names mended, " + recordsVerdict(result.verdict);
}

// The closing line's place and message.
EditorPosition closingPlace(const CheckResult& result) {
  // Only an error met in the records has a place to point at; a report that is written, or names
  // that are refused, concern no one line.
  const Verdict& verdict = result.verdict;
  return verdict.writesReport || result.namesRefused ? EditorPosition{} : verdict.at;
}
std::string closingMessage(const CheckResult& result) {
  return result.namesRefused ? namesVerdict(result) : recordsVerdict(result.verdict);
}

// JSON's own escapes for a text that escapedText has made printable.
std::string jsonString(std::string_view text) {
  // Only the quote and the backslash are escaped here, so a control character in the text would
  // break the document: callers pass text already made printable. A backslash from that step is
  // doubled, and a JSON reader gets it back single.
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string formatCheckResult(std::string_view fileName, const CheckResult& result, bool quiet) {
  if (!result.cannotRun.empty())
    return "quilmar-check: " + escapedPath(fileName) + ": " + result.cannotRun + "\n";
  std::string text;
  for (const FindingLine& line : findingLines(result.findings)) {
    const FindingInfo& info = findingInfo(line.kind);
    // Severity belongs to the kind, so the "and N more" line of a note goes too. The exit status
    // is worked out from the result and does not change.
    if (quiet && info.severity == Severity::kNote) continue;
    text += placePrefix(fileName, line.at) + std::string(severityName(info.severity)) + ": " +
            lineMessage(line) + " [" + std::string(info.code) + "]\n";
  }
  return text + placePrefix(fileName, closingPlace(result)) + closingMessage(result) + "\n";
}

// Does not look at result.cannotRun: the caller deals with that first, as checkMain does.
std::string formatCheckJson(std::string_view fileName, const CheckResult& result) {
  const std::string file = jsonString(escapedPath(fileName));
  std::string json = "{\n  \"file\": " + file + ",\n  \"findings\": [";
  bool firstLine = true;
  for (const FindingLine& line : findingLines(result.findings)) {
    const FindingInfo& info = findingInfo(line.kind);
    json += firstLine ? "\n" : ",\n";
    firstLine = false;
    json += "    {\"file\": " + file + ", \"line\": " + std::to_string(line.at.line) +
            ", \"column\": " + std::to_string(line.at.column) + ", \"severity\": \"" +
            std::string(severityName(info.severity)) + "\", \"code\": \"" +
            std::string(info.code) + "\", \"message\": " + jsonString(lineMessage(line));
    if (line.more != 0) json += ", \"more\": " + std::to_string(line.more);
    json += "}";
  }
  // With no findings the array closes on its own line as [].
  json += firstLine ? "],\n" : "\n  ],\n";
  const Verdict& verdict = result.verdict;
  json += "  \"verdict\": {\"writesReport\": ";
  json += quilmarFails(result) ? "false" : "true";
  // An error from the names comes before any the records hold, and has no place in the file, hence
  // line and column 0.
  if (result.namesRefused && result.names.error != 0)
    json += ", \"error\": " + std::to_string(result.names.error) + ", \"line\": 0, \"column\": 0";
  else if (!verdict.writesReport)
    json += ", \"error\": " + std::to_string(verdict.error) + ", \"line\": " +
            std::to_string(verdict.at.line) + ", \"column\": " + std::to_string(verdict.at.column) +
            ", \"inReport\": " + (verdict.inReport ? "true" : "false");
  // The records alone may be good for a report while the names stop quilmar; the totals are then
  // left out, since no report will hold them.
  if (verdict.writesReport && !quilmarFails(result))
    json += ", \"doors\": " + std::to_string(verdict.doors) + ", \"runs\": " +
            std::to_string(verdict.runs) + ", \"minutes\": " + std::to_string(verdict.minutes) +
            ", \"from\": " + jsonString(escapedText(verdict.fromDate, false)) +
            ", \"to\": " + jsonString(escapedText(verdict.toDate, false));
  json += ", \"message\": " + jsonString(closingMessage(result)) + "},\n";
  json += "  \"status\": " + std::to_string(checkStatus(result)) + "\n}\n";
  return json;
}

}  // namespace quilmar
