/*
 * Tells whether a name survives quilmar's command line, and tries out what a pair of names leads
 * to. The trial joins both names into one tail, has startRun split it, and opens the tracking file
 * it then names, between two resets of the run's state.
 */
#include "check/quilmar_names.h"

#include <algorithm>

#include "command_line.h"
#include "driver.h"
#include "platform/native_files.h"
#include "report/tracking_reader.h"
#include "textio/file_name.h"
#include "textio/file_services.h"
#include "textio/program_endings.h"
#include "textio/run_time_error.h"
#include "textio/text_storage.h"

namespace quilmar {

std::string nameProblem(std::string_view name) {
  if (name.empty()) return "an empty name is no word on quilmar's command line";
  const size_t tailEnd = name.find_first_of(kTailEnds);
  const size_t wordEnd = name.find_first_of(kWordSeparators);
  const size_t badByte = badFileNameByte(name);
  // npos is the largest size_t, so the minimum is the earliest offending byte, and npos only when
  // all three searches fail.
  const size_t first = std::min({tailEnd, wordEnd, badByte});
  if (first == std::string_view::npos) return {};
  const char c = name[first];
  if (first == tailEnd)
    return std::string(c == '\r' ? "a carriage return" : "a NUL") + " ends quilmar's command line";
  if (first == wordEnd) return std::string(c == ' ' ? "a blank" : "a tab") + " ends a word on quilmar's command line";
  return std::string("quilmar's file names hold no '") + c + "'";
}

NameOutcome nameOutcome(std::string_view tracking, std::string_view report,
                        const std::string& checkedPath) {
  NameOutcome outcome;
  startFreshRun();
  ReportWriter writer;
  // A blank inside a name shifts the words: "my log.txt" with "out.txt" makes "log.txt" the report
  // word.
  const CommandWords words = startRun(writer, std::string(tracking) + " " + std::string(report));
  if (words.count < 2) {
    outcome.usage = true;
  } else {
    outcome.trackingWord = words.word[0].text;
    outcome.reportWord = words.word[1].text;
    TrackingReader reader;
    try {
      openTrackingFile(reader, words.word[0].typed);
      // Reached only when the opening did not throw; after an error sameFile stays false.
      outcome.sameFile = findFile(words.word[0].typed).path == checkedPath;
      closeTrackingFile(reader);
    } catch (const RunTimeError& failure) {
      outcome.error = failure.number;
    }
  }
  startFreshRun();
  return outcome;
}

}  // namespace quilmar
