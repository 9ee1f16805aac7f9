#include "companion_text.h"

namespace quilmar {

namespace {

// The length of the well-formed UTF-8 character at the start of `text`,
// or 0 when its first byte starts none: overlong forms, surrogates and
// values past U+10FFFF are not characters.
size_t characterLength(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead == 0xE0) length = 3, low = 0xA0;
  else if (lead == 0xED) length = 3, high = 0x9F;
  else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
  else if (lead == 0xF0) length = 4, low = 0x90;
  else if (lead == 0xF4) length = 4, high = 0x8F;
  else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
  else return 0;
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  return length;
}

// The code point of the well-formed character of `length` bytes, two to
// four, at the start of `text`.
char32_t codePoint(std::string_view text, size_t length) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  char32_t value = byte(0) & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) value = (value << 6) | (byte(i) & 0x3F);
  return value;
}

// The characters above U+007F that are written \xHH for each of their
// bytes: the C1 controls (U+0080-U+009F), which a terminal acts on, and
// the characters that draw nothing or that move or break the text around
// them, so that a line showing them would say what its bytes do not. Those
// are the direction controls (U+061C, U+200E, U+200F, U+202A-U+202E,
// U+2066-U+2069), the line and paragraph separators (U+2028, U+2029), and
// the other invisible format characters, those Unicode has a renderer
// ignore when it cannot show them: the soft hyphen, U+180E, the zero-width
// U+200B-U+200D, U+2060-U+206F with the places kept there for more, U+FEFF,
// U+FFF0-U+FFFB (kept places and the annotation marks), the shorthand and
// the musical format controls, the tags. Variation selectors, combining
// marks and the blank-looking letters of some scripts pass: text needs
// them, and they neither hide nor reorder what stands beside them.
bool isEscapedCharacter(char32_t c) {
  constexpr struct {
    char32_t first, last;
  } kRanges[] = {
      {0x0080, 0x009F},   {0x00AD, 0x00AD},   {0x061C, 0x061C},   {0x180E, 0x180E},
      {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x206F},   {0xFEFF, 0xFEFF},
      {0xFFF0, 0xFFFB},   {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE007F},
  };
  for (const auto& range : kRanges)
    if (c >= range.first && c <= range.last) return true;
  return false;
}

void appendHex(std::string& out, unsigned char byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 15];
}

}  // namespace

std::string escapedText(std::string_view text, bool quote, size_t longest, bool backslashAsTyped) {
  std::string out;
  if (quote) out += '"';
  for (size_t i = 0; i < text.size();) {
    const std::string_view rest = text.substr(i);
    size_t length = characterLength(rest);
    if (length == 0) length = 1;  // a byte of no character, shown \xHH
    if (longest != kWholeText && i + length > longest) {
      out += "...";
      break;
    }
    const unsigned char byte = static_cast<unsigned char>(rest[0]);
    const bool escapedCharacter = length > 1 && isEscapedCharacter(codePoint(rest, length));
    if (byte == '\r') out += "\\r";
    else if (byte == '\n') out += "\\n";
    else if (byte == '\t') out += "\\t";
    else if (byte == '\\') out += backslashAsTyped ? "\\" : "\\\\";
    else if (byte == '"' && quote) out += "\\\"";
    else if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && characterLength(rest) == 0)) appendHex(out, byte);
    else if (escapedCharacter)
      for (size_t k = 0; k < length; ++k) appendHex(out, static_cast<unsigned char>(rest[k]));
    else out.append(rest.substr(0, length));
    i += length;
  }
  if (quote) out += '"';
  return out;
}

}  // namespace quilmar
