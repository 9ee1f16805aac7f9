// The 16 colours of the text-mode palette, in the order of their digits in a
// colour code, with the terminal's and the web page's form of each.
#ifndef QUILMAR_VIEW_PALETTE_H_
#define QUILMAR_VIEW_PALETTE_H_

#include <array>
#include <string_view>

namespace quilmar::view {

/// One palette colour. Terminals number the eight base colours in another
/// order (red is 1 there, blue 4), hence the SGR parameters per entry.
/// A bright foreground is bold with the base colour, which terminals show
/// bright (or bold, where they keep bold apart); a bright background, which
/// blinked on the old hardware, is the terminal's bright background.
struct PaletteColour {
  /// SGR parameters that select this colour as the foreground.
  std::string_view foregroundSgr;
  /// SGR parameters that select this colour as the background.
  std::string_view backgroundSgr;
  /// The colour on a web page, "#RRGGBB".
  std::string_view htmlColour;
};

inline constexpr std::array<PaletteColour, 16> kPalette = {{
    {"30", "40", "#000000"},       // black
    {"34", "44", "#0000AA"},       // blue
    {"32", "42", "#00AA00"},       // green
    {"36", "46", "#00AAAA"},       // cyan
    {"31", "41", "#AA0000"},       // red
    {"35", "45", "#AA00AA"},       // magenta
    {"33", "43", "#AA5500"},       // brown
    {"37", "47", "#AAAAAA"},       // light grey
    {"1;30", "100", "#555555"},    // dark grey
    {"1;34", "104", "#5555FF"},    // bright blue
    {"1;32", "102", "#55FF55"},    // bright green
    {"1;36", "106", "#55FFFF"},    // bright cyan
    {"1;31", "101", "#FF5555"},    // bright red
    {"1;35", "105", "#FF55FF"},    // bright magenta
    {"1;33", "103", "#FFFF55"},    // yellow
    {"1;37", "107", "#FFFFFF"},    // white
}};

/// The colours of text before the first colour code: light grey on black,
/// the text screen's own.
inline constexpr unsigned kDefaultForeground = 7;
inline constexpr unsigned kDefaultBackground = 0;

}  // namespace quilmar::view

#endif  // QUILMAR_VIEW_PALETTE_H_
