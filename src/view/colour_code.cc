/*
 * Matches a complete colour code at the start of a text and measures how much of a text's end
 * could still grow into one. Both go through the same prefix check, so what is held back agrees
 * with what would later be accepted as a code.
 */
#include "view/colour_code.h"

namespace quilmar::view {

namespace {

std::optional<unsigned> hexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return std::nullopt;
}

// Whether the bytes of `text` (at most four) agree with a code so far.
bool startsLikeCode(std::string_view text) {
  if (text.size() > 0 && text[0] != '@') return false;
  if (text.size() > 1 && text[1] != 'X') return false;
  for (std::size_t i = 2; i < text.size() && i < kColourCodeLength; ++i)
    if (!hexDigit(text[i])) return false;
  return true;
}

}  // namespace

std::optional<ColourCode> colourCodeAt(std::string_view text) {
  if (text.size() < kColourCodeLength || !startsLikeCode(text.substr(0, kColourCodeLength)))
    return std::nullopt;
  // Both dereferences hold a value, because startsLikeCode has already found digits at 2 and 3.
  return ColourCode{*hexDigit(text[2]), *hexDigit(text[3])};
}

std::size_t unfinishedCodeLength(std::string_view text) {
  // Longest tail first: for "@X@" the tails of 3 and 2 bytes fail and the lone "@" gives 1.
  for (std::size_t length = kColourCodeLength - 1; length > 0; --length) {
    if (text.size() >= length && startsLikeCode(text.substr(text.size() - length)))
      return length;
  }
  return 0;
}

}  // namespace quilmar::view
