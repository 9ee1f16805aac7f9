/*
 * Checks the glyph table and the UTF-8 encoder separately: sampled glyphs by value, then the whole
 * table for gaps and duplicates, then encodings of one to four bytes.
 */
#include "view/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quilmar::view {
namespace {

TEST(Cp437, KnownGlyphsAcrossTheTable) {
  // One or two from every row of sixteen, so that a row shifted or out of
  // order shows.
  struct Case {
    unsigned byte;
    char32_t glyph;
  };
  const Case cases[] = {
      {0x00, U' '},    {0x01, U'☺'},    {0x0F, U'☼'},   {0x10, U'►'},    {0x1F, U'▼'},
      {0x20, U' '},    {0x41, U'A'},    {0x7E, U'~'},   {0x7F, U'⌂'},    {0x80, U'Ç'},
      {0x8F, U'Å'},    {0x90, U'É'},    {0x9E, U'₧'},   {0x9F, U'ƒ'},    {0xA0, U'á'},
      {0xAF, U'»'},    {0xB0, U'░'},    {0xB3, U'│'},   {0xBF, U'┐'},    {0xC0, U'└'},
      {0xC4, U'─'},    {0xCD, U'═'},   {0xCE, U'╬'},    {0xD9, U'┘'},    {0xDA, U'┌'},
      {0xDB, U'█'},    {0xDF, U'▀'},   {0xE0, U'α'},    {0xE1, U'ß'},    {0xEF, U'∩'},
      {0xF0, U'≡'},    {0xF8, U'°'},   {0xFD, U'²'},    {0xFE, U'■'},    {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cp437Glyph(static_cast<unsigned char>(c.byte)), c.glyph) << std::hex << c.byte;
}

TEST(Cp437, EveryByteHasItsOwnPrintableGlyph) {
  std::set<char32_t> seen;
  // Byte 0 is left out because it shows as a blank, the same glyph as byte 32, and would spoil the
  // count of distinct glyphs.
  for (unsigned byte = 1; byte < 256; ++byte) {
    const char32_t glyph = cp437Glyph(static_cast<unsigned char>(byte));
    EXPECT_TRUE(glyph >= 0x20 && glyph != 0x7F && !(glyph >= 0x80 && glyph < 0xA0))
        << std::hex << byte;
    // Bytes from 0x80 up must not map back into ASCII.
    EXPECT_TRUE(byte < 0x80 || glyph >= 0xA0) << std::hex << byte;
    seen.insert(glyph);
  }
  EXPECT_EQ(seen.size(), 255u);
}

TEST(Cp437, Utf8OfEachLength) {
  struct Case {
    char32_t codePoint;
    std::string utf8;
  };
  // 0x07FF is the last code point of two bytes and 0x0800 the first of three, so the pair pins
  // down that boundary.
  const Case cases[] = {
      {U'A', "A"},
      {0x00A0, "\xC2\xA0"},
      {0x07FF, "\xDF\xBF"},
      {0x0800, "\xE0\xA0\x80"},
      {0x2591, "\xE2\x96\x91"},
      {0x1F600, "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    // The leading "x" shows that the encoder appends and leaves earlier content alone.
    std::string out = "x";
    appendUtf8(c.codePoint, out);
    EXPECT_EQ(out, "x" + c.utf8);
  }
}

}  // namespace
}  // namespace quilmar::view
