#include "textio/field_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "textio/byte_masks.h"
#include "textio/number_scan.h"
#include "textio/run_time_error.h"
#include "textio/structural_index.h"
#include "textio/text_storage.h"

namespace quilmar {

namespace {

constexpr int kEnd = -1;
constexpr unsigned char kEndOfFileMark = 26;

// Bytes that interrupt a run of plain bytes while a field is collected,
// for each way of collecting: each needs a rule of its own, every other
// byte is simply appended.
template <unsigned char... kStops>
struct StopBytes {
  static constexpr std::array<bool, 256> kIsStop = [] {
    std::array<bool, 256> table{};
    ((table[kStops] = true), ...);
    return table;
  }();
  static bool isStop(unsigned char byte) { return kIsStop[byte]; }
};

using StringStops = StopBytes<0, ',', '\r', '\n', kEndOfFileMark>;
using NumberStops = StopBytes<0, ',', ' ', '\r', '\n', kEndOfFileMark>;
using QuotedStops = StopBytes<0, '"', kEndOfFileMark>;

// Control bytes below this are looked at one by one (tabs and other
// control bytes rarely stand in a field); the printable stop bytes are
// each tested for on their own.
constexpr unsigned char kControlBound = kEndOfFileMark + 1;

// The first stop byte in [p, end), or end. Eight bytes at a time where the
// byte order puts the first byte lowest: every stop byte of a word is
// flagged, with at most a few others, so only the flagged bytes, commonly
// just the stop, need looking at.
template <unsigned char... kStops>
const unsigned char* findStop(StopBytes<kStops...>, const unsigned char* p,
                              const unsigned char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - p >= 8; p += 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      uint64_t flagged =
          byte_masks::bytesBelowRoughly(word, kControlBound) |
          ((kStops >= kControlBound ? byte_masks::bytesEqualRoughly(word, kStops) : 0) | ...);
      for (; flagged != 0; flagged &= flagged - 1) {
        const unsigned char* const candidate = p + std::countr_zero(flagged) / 8;
        if (StopBytes<kStops...>::isStop(*candidate)) return candidate;
      }
    }
  }
  while (p < end && !StopBytes<kStops...>::isStop(*p)) ++p;
  return p;
}

enum class FieldKind { kString, kNumber };

std::string_view rawText(const FieldReader& reader) {
  if (reader.rawCopied) return reader.rawCopy;
  return {reinterpret_cast<const char*>(reader.rawStart), reader.rawLength};
}

// Spells the raw text out in its own room, before the block it views
// changes or a byte between its parts is dropped.
void copyRawText(FieldReader& reader) {
  reader.rawCopy.assign(rawText(reader));
  reader.rawCopied = true;
}

bool readBlock(FieldReader& reader) {
  if (reader.dataEnded) return false;
  if (!reader.rawCopied && reader.rawLength != 0) copyRawText(reader);
  reader.structuralsListed = false;
  reader.structuralsMarked = false;
  reader.length = readInputBlock(reader.file, reader.block.get(), reader.blockBytes);
  reader.position = 0;
  if (reader.length == 0) reader.dataEnded = true;
  return reader.length != 0;
}

// The next byte, or kEnd when the end is met.
inline int takeByte(FieldReader& reader) {
  if (reader.dataEnded) return kEnd;
  if (reader.position == reader.length && !readBlock(reader)) return kEnd;
  const unsigned char byte = reader.block[reader.position];
  if (byte == kEndOfFileMark) {
    // The mark stays unread for good.
    reader.dataEnded = true;
    return kEnd;
  }
  ++reader.position;
  return byte;
}

inline void handBack(FieldReader& reader) { --reader.position; }

// Appends `count` bytes of the block, from `bytes`, to the raw text.
void appendToRawText(FieldReader& reader, const unsigned char* bytes, size_t count,
                     size_t longestRawText) {
  if (count > longestRawText - reader.rawLength) raiseRunTimeError(kOutOfStringSpace);
  if (!reader.rawCopied) {
    if (reader.rawLength == 0) reader.rawStart = bytes;
    if (reader.rawStart + reader.rawLength == bytes) {
      reader.rawLength += count;
      return;
    }
    copyRawText(reader);
  }
  reader.rawCopy.append(reinterpret_cast<const char*>(bytes), count);
  reader.rawLength += count;
}

// Appends the byte just taken to the raw text.
void appendByteTaken(FieldReader& reader, size_t longestRawText) {
  appendToRawText(reader, reader.block.get() + reader.position - 1, 1, longestRawText);
}

// Appends the byte just taken and every plain byte after it in the block.
template <typename Stops>
void appendRun(FieldReader& reader, Stops stops, size_t longestRawText) {
  const unsigned char* const start = reader.block.get() + reader.position - 1;
  const unsigned char* const stop = findStop(stops, start + 1, reader.block.get() + reader.length);
  appendToRawText(reader, start, static_cast<size_t>(stop - start), longestRawText);
  reader.position = static_cast<size_t>(stop - reader.block.get());
}

// A carriage return has ended the field: a line feed right after it
// belongs to the same line end.
void finishLineEnd(FieldReader& reader) {
  const int byte = takeByte(reader);
  if (byte != kEnd && byte != '\n') handBack(reader);
}

// The field ended at a blank or a closing quote: blanks up to a comma or a
// line end still belong to it; any other byte starts the next field.
void finishAfterEndByte(FieldReader& reader) {
  for (;;) {
    const int byte = takeByte(reader);
    if (byte == ' ') continue;
    if (byte == kEnd || byte == ',') return;
    if (byte == '\r') {
      finishLineEnd(reader);
      return;
    }
    handBack(reader);
    return;
  }
}

// Inside quotes only the closing quote ends the field; line ends, commas
// and blanks are text. The opening quote is the raw text's first byte.
void collectQuoted(FieldReader& reader, size_t longestRawText) {
  appendByteTaken(reader, longestRawText);
  for (;;) {
    const int byte = takeByte(reader);
    if (byte == kEnd) return;
    if (byte == '"') {
      finishAfterEndByte(reader);
      return;
    }
    if (byte != 0) appendRun(reader, QuotedStops(), longestRawText);
  }
}

// Collects an unquoted field from its first byte other than a blank.
template <bool isNumber, typename Stops>
void collectUnquoted(FieldReader& reader, int byte, size_t longestRawText, Stops stops) {
  for (;;) {
    if (byte == '\r') {
      finishLineEnd(reader);
      return;
    }
    if (byte == '\n') {
      // A line feed alone ends nothing: the line goes on in the same field.
      // A number keeps it (the scan skips it), a string drops it, and a
      // carriage return right after the line feeds is dropped too.
      do {
        if (isNumber) appendByteTaken(reader, longestRawText);
        byte = takeByte(reader);
      } while (byte == '\n');
      if (byte == kEnd) return;
      if (byte == '\r') {
        byte = takeByte(reader);
        if (byte == kEnd) return;
        continue;
      }
    }
    if (byte == ',') return;
    if (isNumber && byte == ' ') {
      finishAfterEndByte(reader);
      return;
    }
    if (byte != 0) appendRun(reader, stops, longestRawText);
    byte = takeByte(reader);
    if (byte == kEnd) return;
  }
}

// The common field, collected in one step: after any blanks, plain bytes
// that all lie in the block and end at a comma, a carriage return or (for
// a number) a blank, within the longest raw text that fits. The general
// rules give the same for it: the bytes are appended one by one and the
// end byte ends the field. Returns false, having taken nothing, for any
// other field.
template <typename Stops>
inline bool collectPlainField(FieldReader& reader, size_t longestRawText, Stops stops) {
  if (reader.dataEnded || !reader.usePlainPaths) return false;
  const unsigned char* const block = reader.block.get();
  const unsigned char* const end = block + reader.length;
  const unsigned char* start = block + reader.position;
  while (start < end && *start == ' ') ++start;
  // A quote may open a quoted field: that is for the general rules.
  if (start == end || Stops::isStop(*start) || *start == '"') return false;
  const unsigned char* const stop = findStop(stops, start + 1, end);
  if (stop == end || static_cast<size_t>(stop - start) > longestRawText) return false;
  const unsigned char endByte = *stop;
  if (endByte != ',' && endByte != '\r' && endByte != ' ') return false;
  reader.rawStart = start;
  reader.rawLength = static_cast<size_t>(stop - start);
  reader.position = static_cast<size_t>(stop + 1 - block);
  if (endByte == '\r') finishLineEnd(reader);
  if (endByte == ' ') finishAfterEndByte(reader);
  return true;
}

// Collects a field by the general rules, one byte at a time. Kept out of
// line: the common field never comes here.
[[gnu::noinline]] void collectByTheRules(FieldReader& reader, FieldKind kind, size_t longestRawText) {
  int byte = takeByte(reader);
  while (byte == ' ') byte = takeByte(reader);
  if (byte == kEnd) raiseRunTimeError(kInputPastEndOfFile);

  if (kind == FieldKind::kString && byte == '"')
    collectQuoted(reader, longestRawText);
  else if (kind == FieldKind::kString)
    collectUnquoted<false>(reader, byte, longestRawText, StringStops());
  else
    collectUnquoted<true>(reader, byte, longestRawText, NumberStops());
}

// Collects the next field's raw text. The raw text counts against the text
// storage while it is collected: it may grow to what fits at the field's
// start, and raises 14 the moment it would pass that, so that no field,
// however long, takes more memory. Returns that limit.
template <FieldKind kind>
inline size_t collectField(FieldReader& reader) {
  reader.rawLength = 0;
  reader.rawCopied = false;
  const size_t longestRawText = longestTextThatFits();
  using Stops = std::conditional_t<kind == FieldKind::kString, StringStops, NumberStops>;
  if (!collectPlainField(reader, longestRawText, Stops())) collectByTheRules(reader, kind, longestRawText);
  return longestRawText;
}

// The raw text's room in the text storage while its value is taken.
struct ChargedRawText {
  explicit ChargedRawText(size_t length) : length(length) { chargeText(length); }
  ~ChargedRawText() { releaseText(length); }
  ChargedRawText(const ChargedRawText&) = delete;
  ChargedRawText& operator=(const ChargedRawText&) = delete;
  size_t length;
};

// Stores a string field's value in `value`, a stored text, while the raw
// text is still charged, then gives the raw text back. When the raw text
// and the new value fit together into what was free at the field's start,
// the value's replacement cannot fail with the raw text charged, so
// charging and releasing it would change nothing and are left out.
void storeValue(std::string& value, size_t replacedLength, std::string_view text,
                size_t rawLength, size_t longestRawText) {
  if (storedTextSize(rawLength) + storedTextSize(text.size()) <= storedTextSize(longestRawText)) {
    replaceText(replacedLength, text.size());
  } else {
    ChargedRawText charged(rawLength);
    replaceText(replacedLength, text.size());
  }
  // Resizing within the room the value already has allocates nothing.
  value.resize(text.size());
  if (!text.empty()) std::memcpy(value.data(), text.data(), text.size());
}

// A string field's value: leading blanks, tabs and line feeds dropped; then
// the text inside a leading pair of quotes as it stands, or else the rest
// with its trailing blanks cut.
std::string_view stringValue(std::string_view raw) {
  size_t first = 0;
  while (first < raw.size() && (raw[first] == ' ' || raw[first] == '\t' || raw[first] == '\n'))
    ++first;
  if (first == raw.size()) return {};
  if (raw[first] == '"') {
    const void* close = std::memchr(raw.data() + first + 1, '"', raw.size() - first - 1);
    const size_t stop =
        close == nullptr ? raw.size() : static_cast<size_t>(static_cast<const char*>(close) - raw.data());
    return raw.substr(first + 1, stop - first - 1);
  }
  size_t last = raw.size();
  while (raw[last - 1] == ' ') --last;
  return raw.substr(first, last - first);
}

// A number field's raw text is charged only while it is scanned. It was
// collected within what fits, so charging it cannot fail, and it is given
// back before anything else is charged: the charge changes nothing and is
// left out.
ScannedNumber readNumber(FieldReader& reader) {
  collectField<FieldKind::kNumber>(reader);
  return scanNumber(rawText(reader));
}


// --- plain lines ---------------------------------------------------------

// Free text storage that lets a plain line of `lineBytes` bytes (from its
// first byte to its carriage return) skip every storage test. A string
// field needs room for its raw text r and its value v together, at most
// 2r + 6; the values stored before it take at most their lengths plus
// 3 x 3 of what was free, and all of these lengths with r add up to at
// most the line's bytes. The number's raw text needs less. So with this
// much free no charge of the line can fail, and its accounting is only the
// sum of the four replacements.
constexpr size_t plainLineRoom(size_t lineBytes) { return 2 * lineBytes + 16; }

// A text of the block, from offset `start` to offset `stop`.
[[gnu::always_inline]] inline std::string_view blockText(const unsigned char* block, size_t start,
                                                         size_t stop) {
  return {reinterpret_cast<const char*>(block) + start, stop - start};
}

// Takes a plain line whose fields have been found: the four texts replace
// the stored ones, and the reader moves past the line end, which ends at
// offset `next`. The list, if any, is left as it stands.
[[gnu::always_inline]] inline void takePlainLineTexts(FieldReader& reader, LineTexts& texts,
                                                      std::string_view text0,
                                                      std::string_view text1,
                                                      std::string_view text2,
                                                      std::string_view text3, size_t next) {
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
  reader.rawLength = 0;
  reader.rawCopied = false;
}

// takePlainLineTexts for a line found in the list, whose entry
// `nextStructural` is then the first at or after `next`.
[[gnu::always_inline]] inline void takePlainLine(FieldReader& reader, LineTexts& texts,
                                                 std::string_view text0, std::string_view text1,
                                                 std::string_view text2, std::string_view text3,
                                                 size_t next, size_t nextStructural) {
  takePlainLineTexts(reader, texts, text0, text1, text2, text3, next);
  reader.nextStructural = nextStructural;
  reader.structuralsAt = next;
}

// The rest of readPlainLine for a line whose number field is no short
// number: a blank in it has rules of its own (the field ends there), and
// such a line is left to the rules; any other text is scanned by them
// once the line is taken, and may fail as readSingle fails.
[[gnu::noinline]] bool takePlainLineScanningNumber(FieldReader& reader, LineTexts& texts,
                                                   float& number, const uint32_t* ends,
                                                   size_t after, size_t afterStructural) {
  const unsigned char* const block = reader.block.get();
  const std::string_view rawNumber = blockText(block, ends[3] + 1, ends[kPlainLineTexts]);
  if (rawNumber.find(' ') != std::string_view::npos) return false;
  takePlainLine(reader, texts, blockText(block, reader.position, ends[0]),
                blockText(block, ends[0] + 1, ends[1]), blockText(block, ends[1] + 1, ends[2]),
                blockText(block, ends[2] + 1, ends[3]), after, afterStructural);
  number = numberToSingle(scanNumber(rawNumber));
  return true;
}

// Lists the structural bytes of a block just read.
[[gnu::noinline]] void listStructurals(FieldReader& reader) {
  reader.structuralCount =
      indexStructurals(reader.block.get(), reader.length, reader.structurals.get());
  reader.structuralsListed = true;
  reader.nextStructural = 0;
  reader.structuralsAt = 0;
}

// Finds the first listed structural byte at or after the reader's position
// once the rules have moved it; positions only move forward in a block.
void findNextStructural(FieldReader& reader) {
  size_t next = reader.structuralsAt <= reader.position ? reader.nextStructural : 0;
  while (next < reader.structuralCount && reader.structurals[next] < reader.position) ++next;
  reader.nextStructural = next;
  reader.structuralsAt = reader.position;
}

bool readPlainLineFromList(FieldReader& reader, LineTexts& texts, float& number);

// readPlainLine once the list does not fit the reader's position: a new
// block, or a position the rules have moved.
[[gnu::noinline]] bool readPlainLineAfterRules(FieldReader& reader, LineTexts& texts,
                                               float& number) {
  if (!reader.structuralsListed) listStructurals(reader);
  findNextStructural(reader);
  return readPlainLineFromList(reader, texts, number);
}

}  // namespace

void openInput(FieldReader& reader, std::string_view typedName) {
  openInputFile(reader.file, typedName);
  reader.block = std::make_unique_for_overwrite<unsigned char[]>(reader.blockBytes +
                                                                 FieldReader::kBlockSlack);
  std::memset(reader.block.get() + reader.blockBytes, 0, FieldReader::kBlockSlack);
  reader.structurals =
      std::make_unique_for_overwrite<uint32_t[]>(structuralCapacity(reader.blockBytes));
  reader.structuralsListed = false;
  // Zeroed: a window at the start of a step reads the mask after it too
  // and shifts all its bits out, and past the marked masks that one may
  // never have been written.
  reader.structuralMasks =
      std::make_unique<uint64_t[]>(structuralMaskCapacity(reader.blockBytes));
  reader.structuralsMarked = false;
  reader.position = 0;
  reader.length = 0;
  reader.dataEnded = false;
  reader.rawLength = 0;
  reader.rawCopied = false;
}

void readString(FieldReader& reader, std::string& value) {
  readString(reader, value, value.size());
}

void readString(FieldReader& reader, std::string& room, size_t replacedLength) {
  const size_t longestRawText = collectField<FieldKind::kString>(reader);
  storeValue(room, replacedLength, stringValue(rawText(reader)), reader.rawLength,
             longestRawText);
}

int32_t readLong(FieldReader& reader) { return numberToLong(readNumber(reader)); }

float readSingle(FieldReader& reader) { return numberToSingle(readNumber(reader)); }

namespace {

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

// Marks the structural bytes of a block just read.
[[gnu::noinline]] void markBlock(FieldReader& reader) {
  markStructurals(reader.block.get(), reader.length, reader.structuralMasks.get());
  reader.structuralsMarked = true;
}

// readPlainLine from the bits of the block's structural bytes in the 64
// bytes from the line's first byte, for the usual line, which is shorter
// than that: its five separators are the first five bits, as they are the
// next five entries of the block's list, so the line is found without
// listing the block. The outcome is readPlainLine's whenever the window
// holds what the list would say: the line taken, or no plain line. A line
// longer than the window, or whose number is no short number, is left to
// the list.
enum class WindowOutcome { kTaken, kNotPlain, kToList };

[[gnu::always_inline]] inline WindowOutcome readPlainLineFromWindow(FieldReader& reader,
                                                                    LineTexts& texts,
                                                                    float& number) {
  if (!reader.structuralsMarked) markBlock(reader);
  const unsigned char* const block = reader.block.get();
  const size_t start = reader.position;
  const size_t inBlock = reader.length - start;
  // The bits of the step that holds the first byte, from it on, and the
  // step after: two shifts, so that a window starting a step takes none
  // of the next.
  const uint64_t* const masks = reader.structuralMasks.get() + start / kStructuralStep;
  const unsigned shift = start % kStructuralStep;
  uint64_t separators = (masks[0] >> shift) | ((masks[1] << 1) << (kStructuralStep - 1 - shift));
  size_t ends[kPlainLineTexts + 1];
  for (size_t& end : ends) {
    // Past the last bit set this gives 64, beyond the window.
    end = start + static_cast<size_t>(std::countr_zero(separators));
    separators &= separators - 1;
  }
  const size_t comma0 = ends[0], comma1 = ends[1], comma2 = ends[2], comma3 = ends[3];
  const size_t lineEnd = ends[kPlainLineTexts];
  if (lineEnd - start >= kStructuralStep) {
    // Fewer than five separators: when the window reaches the block's end
    // the list holds no more than these.
    return inBlock <= kStructuralStep ? WindowOutcome::kNotPlain : WindowOutcome::kToList;
  }
  if (((block[comma0] ^ ',') | (block[comma1] ^ ',') | (block[comma2] ^ ',') |
       (block[comma3] ^ ',') | (block[lineEnd] ^ '\r') | (block[start] == ' ')) != 0 ||
      lineEnd + 1 >= reader.length || textStorageFree() < plainLineRoom(lineEnd - start))
    return WindowOutcome::kNotPlain;

  // A line feed right after the carriage return belongs to the line end.
  // Decided by a branch, taken the same way line after line, rather than
  // computed from the byte: the next line's position is then known without
  // waiting for this byte to load.
  size_t after = lineEnd + 1;
  if (block[lineEnd + 1] == '\n') [[likely]]
    after = lineEnd + 2;
  float quick;
  if (!quickNumber(block + comma3 + 1, lineEnd - comma3 - 1, quick)) return WindowOutcome::kToList;
  takePlainLineTexts(reader, texts, blockText(block, start, comma0),
                     blockText(block, comma0 + 1, comma1), blockText(block, comma1 + 1, comma2),
                     blockText(block, comma2 + 1, comma3), after);
  number = quick;
  return WindowOutcome::kTaken;
}

// readPlainLine from the list of the block's structural bytes, listed
// first when the block has no list yet.
[[gnu::noinline]] bool readPlainLineFromBlockList(FieldReader& reader, LineTexts& texts,
                                                  float& number) {
  if (!reader.structuralsListed || reader.structuralsAt != reader.position)
    return readPlainLineAfterRules(reader, texts, number);
  return readPlainLineFromList(reader, texts, number);
}

// readPlainLine from the window, or else from the list.
[[gnu::always_inline]] inline bool readPlainLineFrom(WindowOutcome outcome, FieldReader& reader,
                                                     LineTexts& texts, float& number) {
  if (outcome == WindowOutcome::kToList) [[unlikely]]
    return readPlainLineFromBlockList(reader, texts, number);
  return outcome == WindowOutcome::kTaken;
}

}  // namespace

bool readPlainLine(FieldReader& reader, LineTexts& texts, float& number) {
  if (reader.dataEnded || !reader.usePlainPaths) return false;
  return readPlainLineFrom(readPlainLineFromWindow(reader, texts, number), reader, texts, number);
}

bool atEndOfBlock(FieldReader& reader) {
  if (!readBlock(reader)) return true;
  return reader.block[reader.position] == kEndOfFileMark;
}

void closeInput(FieldReader& reader) {
  closeInputFile(reader.file);
  reader.block.reset();
  reader.structurals.reset();
  reader.structuralsListed = false;
  reader.structuralMasks.reset();
  reader.structuralsMarked = false;
  reader.position = 0;
  reader.length = 0;
  reader.dataEnded = true;
  reader.rawStart = nullptr;
  reader.rawLength = 0;
  reader.rawCopied = false;
  reader.rawCopy = std::string();
}

}  // namespace quilmar
