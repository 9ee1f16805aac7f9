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
    const bool c1Control = length == 2 && byte == 0xC2 && static_cast<unsigned char>(rest[1]) < 0xA0;
    if (byte == '\r') out += "\\r";
    else if (byte == '\n') out += "\\n";
    else if (byte == '\t') out += "\\t";
    else if (byte == '\\') out += backslashAsTyped ? "\\" : "\\\\";
    else if (byte == '"' && quote) out += "\\\"";
    else if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && characterLength(rest) == 0)) appendHex(out, byte);
    else if (c1Control) appendHex(out, byte), appendHex(out, static_cast<unsigned char>(rest[1]));
    else out.append(rest.substr(0, length));
    i += length;
  }
  if (quote) out += '"';
  return out;
}

}  // namespace quilmar
