// Plain lines: the usual record, four texts and a number on a line of
// their own with no byte that has a rule of its own, read in one step from
// the list of the block's structural bytes. Every record after the first
// is offered here first, so the whole of the usual way is in line; what it
// does not handle goes to the field rules, which give the same for it.
#ifndef QUILMAR_TEXTIO_PLAIN_LINE_H_
#define QUILMAR_TEXTIO_PLAIN_LINE_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "textio/field_reader.h"
#include "textio/structural_index.h"
#include "textio/text_storage.h"

namespace quilmar {

/// String fields in a plain line, before its number field.
inline constexpr int kPlainLineTexts = 4;

/// The four stored texts of a line, with the room they take together in
/// the text storage.
struct LineTexts {
  std::string_view text[kPlainLineTexts];
  /// storedTextSize of each text, summed.
  size_t room = 0;
  /// Whether the texts view the reader's block, so that
  /// kReadableFromBlockText bytes from the start of each may be read.
  bool viewBlock = false;
};

/// Reads four string fields and a single-precision number field in one
/// step when they form a plain line, the usual shape of a record: all in
/// the block, four commas and a carriage return (with a line feed after it
/// or not), and no byte with a rule of its own between them but blanks
/// inside string fields. The fields replace `texts`, which then view their
/// new values in the block, valid until the next read from `reader`.
/// Raises only what readSingle raises for the number's text. Returns
/// false, having taken and changed nothing, for anything else; the fields
/// are then read one by one.
inline bool readPlainLine(FieldReader& reader, LineTexts& texts, float& number);

namespace plain_line_detail {

// Free text storage that lets a plain line of `lineBytes` bytes (from its
// first byte to its carriage return) skip every storage test. A string
// field needs room for its raw text r and its value v together, at most
// 2r + 6; the values stored before it take at most their lengths plus
// 3 x 3 of what was free, and all of these lengths with r add up to at
// most the line's bytes. The number's raw text needs less. So with this
// much free no charge of the line can fail, and its accounting is only the
// sum of the four replacements.
constexpr size_t plainLineRoom(size_t lineBytes) { return 2 * lineBytes + 16; }

// The first `count` bytes of `word`, one to eight, as a whole number when
// they are all digits, else -1. The word holds the bytes as they lay in
// memory on a machine that puts the first byte lowest.
[[gnu::always_inline]] inline int64_t digitsValue(uint64_t word, size_t count) {
  // The digits to the top of the word, the first one lowest, and zeros
  // ('0') before them: eight digits with the same value.
  const int padding = 8 * static_cast<int>(8 - count);
  word = (word << padding) | (0x3030303030303030u & ~(~uint64_t{0} << padding));
  // Every byte from '0' to '9': its high half is 3, and adding 6 leaves it
  // 3. A byte of 0xFA or more carries into the next, which has a high half
  // of F already.
  constexpr uint64_t kHighHalves = 0xF0F0F0F0F0F0F0F0u;
  if (((word & kHighHalves) | (((word + 0x0606060606060606u) & kHighHalves) >> 4)) !=
      0x3333333333333333u)
    return -1;
  // Pairs of digits, then fours, then all eight, each step exact: no
  // partial value exceeds its lane.
  word -= 0x3030303030303030u;
  word = word * 10 + (word >> 8);
  constexpr uint64_t kPairs = 0x000000FF000000FFu;
  word = (((word & kPairs) * (100 + (uint64_t{1000000} << 32))) +
          (((word >> 16) & kPairs) * (1 + (uint64_t{10000} << 32)))) >>
         32;
  return static_cast<uint32_t>(word);
}

// Powers of ten that doubles hold exactly.
constexpr double kExactPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};

// A number field's raw text of one to eight bytes as readSingle takes it,
// when it is digits alone or digits with one point: true with `value` set,
// else false. Reads eight bytes, which must be readable; the bytes after
// `length` change nothing.
//
// Digits alone are a whole form below 10^8, exact in double precision, so
// the one rounding is the one to single precision. With a point, the rules
// form D x 10^-k (D the digits, k those after the point) with a 64-bit
// significand and round that to double and then to single precision. For
// D < 10^7 and k <= 7 that is the single nearest to the exact value, which
// a division of exact doubles followed by the conversion also gives: the
// exact value is either a single or a midpoint between two, which every
// step keeps exact, or it lies at least 2^-44 of its size away from every
// midpoint (for a midpoint M of 25 significant bits, D - M x 10^k is a
// non-zero integer, or a non-zero multiple of 5^k / 2^j for some j against
// M < 2^25 x 2^-j), and none of the roundings on either way moves it by
// 2^-52 of its size.
[[gnu::always_inline]] inline bool quickNumber(const unsigned char* rawText, size_t length,
                                               float& value) {
  if constexpr (std::endian::native != std::endian::little) {
    return false;
  } else {
    if (length - 1 >= 8) return false;
    uint64_t word;
    std::memcpy(&word, rawText, 8);
    const int64_t digits = digitsValue(word, length);
    if (digits >= 0) {
      value = static_cast<float>(digits);
      return true;
    }
    const uint64_t inText = length == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * length)) - 1;
    const uint64_t points =
        structural_detail::zeroBytes(word ^ (structural_detail::kEveryByte * '.')) & inText;
    if (length < 2 || points == 0 || (points & (points - 1)) != 0) return false;
    // The point taken out: the bytes after it move down one.
    const int pointAt = std::countr_zero(points) / 8;
    const uint64_t before = (uint64_t{1} << (8 * pointAt)) - 1;
    const int64_t decimals = digitsValue((word & before) | ((word >> 8) & ~before), length - 1);
    if (decimals < 0) return false;
    value = static_cast<float>(static_cast<double>(decimals) /
                               kExactPowersOfTen[length - 1 - static_cast<size_t>(pointAt)]);
    return true;
  }
}

// A text of the block, from offset `start` to offset `stop`.
[[gnu::always_inline]] inline std::string_view blockText(const unsigned char* block, size_t start,
                                                         size_t stop) {
  return {reinterpret_cast<const char*>(block) + start, stop - start};
}

// Takes a plain line whose fields have been found: the four texts replace
// the stored ones, and the reader moves past the line end, which ends at
// offset `next` with the entry `nextStructural` of the list.
[[gnu::always_inline]] inline void takePlainLine(FieldReader& reader, LineTexts& texts,
                                                 std::string_view text0, std::string_view text1,
                                                 std::string_view text2, std::string_view text3,
                                                 size_t next, size_t nextStructural) {
  texts.text[0] = text0;
  texts.text[1] = text1;
  texts.text[2] = text2;
  texts.text[3] = text3;
  const size_t room = storedTextSize(text0.size()) + storedTextSize(text1.size()) +
                      storedTextSize(text2.size()) + storedTextSize(text3.size());
  replaceTextsThatFit(texts.room, room);
  texts.room = room;
  texts.viewBlock = true;
  reader.position = next;
  reader.nextStructural = nextStructural;
  reader.structuralsAt = next;
  reader.rawLength = 0;
  reader.rawCopied = false;
}

// The rest of readPlainLine for a line whose number field is no short
// number, out of line.
bool takePlainLineScanningNumber(FieldReader& reader, LineTexts& texts, float& number,
                                 const uint32_t* ends, size_t after, size_t afterStructural);

// readPlainLine once the list does not fit the reader's position: a new
// block, or a position the rules have moved. Out of line.
bool readPlainLineAfterRules(FieldReader& reader, LineTexts& texts, float& number);

// readPlainLine with the list in step with the reader's position.
[[gnu::always_inline]] inline bool readPlainLineFromList(FieldReader& reader, LineTexts& texts,
                                                         float& number) {
  // The next five structural bytes from the line's first byte must be its
  // four commas and its carriage return, with the byte after that in the
  // block. No other byte with a rule of its own then stands in the line,
  // and no blank at the edge of a field; the first byte, which follows
  // whatever ended the field before, is no blank either.
  const size_t next = reader.nextStructural;
  if (next + kPlainLineTexts + 1 > reader.structuralCount) return false;
  const uint32_t* const ends = reader.structurals.get() + next;
  const unsigned char* const block = reader.block.get();
  const size_t start = reader.position;
  const size_t comma0 = ends[0], comma1 = ends[1], comma2 = ends[2], comma3 = ends[3];
  const size_t lineEnd = ends[kPlainLineTexts];
  if (((block[comma0] ^ ',') | (block[comma1] ^ ',') | (block[comma2] ^ ',') |
       (block[comma3] ^ ',') | (block[lineEnd] ^ '\r') | (block[start] == ' ')) != 0 ||
      lineEnd + 1 >= reader.length || textStorageFree() < plainLineRoom(lineEnd - start))
    return false;

  // A line feed right after the carriage return belongs to the line end;
  // it is then the next structural byte.
  const bool lineFeed = block[lineEnd + 1] == '\n';
  const size_t after = lineEnd + 1 + lineFeed;
  const size_t afterStructural = next + kPlainLineTexts + 1 + lineFeed;

  float quick;
  if (!quickNumber(block + comma3 + 1, lineEnd - comma3 - 1, quick))
    return takePlainLineScanningNumber(reader, texts, number, ends, after, afterStructural);
  takePlainLine(reader, texts, blockText(block, start, comma0),
                blockText(block, comma0 + 1, comma1), blockText(block, comma1 + 1, comma2),
                blockText(block, comma2 + 1, comma3), after, afterStructural);
  number = quick;
  return true;
}

}  // namespace plain_line_detail

inline bool readPlainLine(FieldReader& reader, LineTexts& texts, float& number) {
  if (reader.dataEnded || !reader.usePlainPaths) return false;
  if (!reader.structuralsListed || reader.structuralsAt != reader.position)
    return plain_line_detail::readPlainLineAfterRules(reader, texts, number);
  return plain_line_detail::readPlainLineFromList(reader, texts, number);
}

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_PLAIN_LINE_H_
