// The command line: the command tail as the program sees it, split into the
// words that name the tracking file and the report file.
#ifndef QUILMAR_COMMAND_LINE_H_
#define QUILMAR_COMMAND_LINE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace quilmar {

/// The number of words the program asks for.
inline constexpr int16_t MaxArgs = 2;

/// The bytes that end the command tail, and the bytes that separate its
/// words.
inline constexpr std::string_view kTailEnds{"\r\0", 2};
inline constexpr std::string_view kWordSeparators = " \t";

/// One word of the command line.
struct CommandWord {
  /// The word as the program sees it: letters a-z made capitals.
  std::string text;
  /// The same bytes as the user typed them, for finding the file it names
  /// regardless of case and for creating a new file in the user's spelling.
  std::string typed;
};

/// The words found, numbered from 1 (word[0] is word 1).
struct CommandWords {
  int16_t count = 0;
  CommandWord word[MaxArgs];
};

/// The tail as the user typed it, taken as the program takes it: leading
/// blanks skipped, cut at the first of kTailEnds.
std::string_view takeCommandTail(std::string_view tail);

/// The taken tail with a-z made capitals; every other byte unchanged.
std::string capitalise(std::string_view text);

/// Splits `tail` into at most `maxWords` words separated by kWordSeparators;
/// the first byte of a further word ends the splitting. The tail's copy and
/// the words are stored texts.
CommandWords splitCommandLine(std::string_view tail, int16_t maxWords);

}  // namespace quilmar

#endif  // QUILMAR_COMMAND_LINE_H_
