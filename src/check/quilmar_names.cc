#include "check/quilmar_names.h"

#include "command_line.h"
#include "platform/native_files.h"
#include "report/tracking_reader.h"
#include "textio/file_services.h"
#include "textio/program_endings.h"
#include "textio/run_time_error.h"
#include "textio/text_storage.h"

namespace quilmar {

std::string nameProblem(std::string_view name) {
  if (name.empty()) return "an empty name is no word on quilmar's command line";
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == ' ') return "a blank ends a word on quilmar's command line";
    if (c == '\t') return "a tab ends a word on quilmar's command line";
    if (c == '\r') return "a carriage return ends quilmar's command line";
    const bool driveColon = c == ':' && i == 1 && ((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z');
    if (std::string_view("*?\"+,;<=>[]|:").find(c) != std::string_view::npos && !driveColon)
      return std::string("quilmar's file names hold no '") + c + "'";
  }
  return {};
}

NameOutcome nameOutcome(std::string_view tracking, std::string_view report,
                        const std::string& checkedPath) {
  NameOutcome outcome;
  resetErrorState();
  resetTextStorage();
  openFiles() = OpenFiles();
  const std::string tail = std::string(tracking) + " " + std::string(report);
  const CommandWords words = splitCommandLine(takeCommandTail(tail), MaxArgs);
  if (words.count < 2) {
    outcome.usage = true;
  } else {
    outcome.trackingWord = words.word[0].text;
    outcome.reportWord = words.word[1].text;
    TrackingReader reader;
    try {
      openTrackingFile(reader, words.word[0].typed);
      outcome.sameFile = findFile(words.word[0].typed).path == checkedPath;
      closeTrackingFile(reader);
    } catch (const RunTimeError& failure) {
      outcome.error = failure.number;
    }
  }
  resetErrorState();
  resetTextStorage();
  openFiles() = OpenFiles();
  return outcome;
}

}  // namespace quilmar
