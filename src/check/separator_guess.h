// The byte a file's author put between the fields, told from its first
// lines: a file saved with semicolons between its fields (as spreadsheets
// in many languages write CSV) or with tabs (tab-separated text) holds that
// byte the same number of times on every line, and hardly a comma. Fields
// are taken as the author's tool writes them: a field that starts with a
// double quote runs to the quote that closes it, a doubled quote standing
// for one. What quilmar makes of such a file is its reader's to show.
#ifndef QUILMAR_CHECK_SEPARATOR_GUESS_H_
#define QUILMAR_CHECK_SEPARATOR_GUESS_H_

#include <cstddef>
#include <string_view>
#include <vector>

namespace quilmar {

/// The lines of a file's start that guessSeparator looks at.
inline constexpr int kSeparatorSampleLines = 8;

struct SeparatorGuess {
  /// The separator: ',' when the lines show no other.
  char separator = ',';
  /// The offset in the sample of its first use outside quotes; npos for a
  /// comma.
  size_t firstAt = std::string_view::npos;
};

/// The separator of the file that starts with `start`: ';' or '\t' when
/// every one of its first lines that is not blank (up to
/// kSeparatorSampleLines, at least one) holds it the same number of times,
/// four at least, as five fields need, and fewer than four commas outside
/// quotes. A line ends at a line feed or a carriage return; the last one in
/// `start` counts only when `wholeFile`, as it may be cut.
SeparatorGuess guessSeparator(std::string_view start, bool wholeFile);

/// The offsets in `line` of the separators outside quotes, as the author's
/// tool writes fields (see above).
std::vector<size_t> separatorsOutsideQuotes(std::string_view line, char separator);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_SEPARATOR_GUESS_H_
