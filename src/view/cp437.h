// The glyphs of the text-mode code page (437), for showing report bytes as
// the callers' screens show them.
#ifndef QUILMAR_VIEW_CP437_H_
#define QUILMAR_VIEW_CP437_H_

#include <string>

namespace quilmar::view {

/// The Unicode code point of the glyph the text screen shows for `byte`:
/// the symbols of bytes 1 to 31 and 127 (the screen's glyphs, not control
/// actions), a blank for 0, ASCII for 32 to 126, and the letters, box
/// drawing and mathematical signs of 128 to 255.
char32_t cp437Glyph(unsigned char byte);

/// Appends `codePoint` to `out` in UTF-8.
void appendUtf8(char32_t codePoint, std::string& out);

}  // namespace quilmar::view

#endif  // QUILMAR_VIEW_CP437_H_
