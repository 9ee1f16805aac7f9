// The colour codes a report carries as plain text: "@X" and two hexadecimal
// digits, the background and the foreground colour of the palette.
#ifndef QUILMAR_VIEW_COLOUR_CODE_H_
#define QUILMAR_VIEW_COLOUR_CODE_H_

#include <cstddef>
#include <optional>
#include <string_view>

namespace quilmar::view {

/// A background and a foreground colour, each a palette index 0 to 15.
struct ColourCode {
  unsigned background = 0;
  unsigned foreground = 0;
  friend bool operator==(const ColourCode&, const ColourCode&) = default;
};

/// The length of a colour code in bytes.
inline constexpr std::size_t kColourCodeLength = 4;

/// The code that `text` starts with: "@X" (a capital X) and two hexadecimal
/// digits of either case. Anything else, a code cut short included, is no
/// code and stays text.
std::optional<ColourCode> colourCodeAt(std::string_view text);

/// How many bytes at the end of `text` (0 to 3) are the start of a code
/// that the next bytes may complete, so that a reader taking its input in
/// blocks can hold them back until it sees the rest.
std::size_t unfinishedCodeLength(std::string_view text);

}  // namespace quilmar::view

#endif  // QUILMAR_VIEW_COLOUR_CODE_H_
