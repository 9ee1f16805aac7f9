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

// Spells the raw text out in its own room, before the block it views
// changes or a byte between its parts is dropped.
void copyRawText(FieldReader& reader) {
  reader.rawCopy.assign(lastFieldText(reader));
  reader.rawCopied = true;
}

// The reading state of a reader that has taken nothing since `offset`.
void restartInputState(FieldReader& reader, uint64_t offset) {
  forgetBlock(reader.structurals);
  reader.blockStart = offset;
  reader.position = 0;
  reader.length = 0;
  reader.dataEnded = false;
  reader.rawLength = 0;
  reader.rawCopied = false;
}

bool readBlock(FieldReader& reader) {
  if (reader.dataEnded) return false;
  if (!reader.rawCopied && reader.rawLength != 0) copyRawText(reader);
  forgetBlock(reader.structurals);
  reader.blockStart += reader.length;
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

// The offset of the byte just taken.
inline uint64_t takenAt(const FieldReader& reader) { return consumedBytes(reader) - 1; }

// The field ends, `end` at offset `at` (FieldBounds).
inline void endField(FieldReader& reader, FieldEnd end, uint64_t at) {
  reader.lastField.end = end;
  reader.lastField.endAt = at;
}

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

// A carriage return, at offset `at`, has ended the field: a line feed
// right after it belongs to the same line end.
void finishLineEnd(FieldReader& reader, uint64_t at) {
  endField(reader, FieldEnd::kLineEnd, at);
  const int byte = takeByte(reader);
  if (byte != kEnd && byte != '\n') handBack(reader);
}

// The field ended at a blank or a closing quote, at offset `at`: blanks up
// to a comma or a line end still belong to it; any other byte starts the
// next field.
void finishAfterEndByte(FieldReader& reader, uint64_t at) {
  for (;;) {
    const int byte = takeByte(reader);
    if (byte == ' ') continue;
    if (byte == kEnd) return endField(reader, FieldEnd::kEndOfData, consumedBytes(reader));
    if (byte == ',') return endField(reader, FieldEnd::kComma, takenAt(reader));
    if (byte == '\r') return finishLineEnd(reader, takenAt(reader));
    handBack(reader);
    return endField(reader, FieldEnd::kNextField, at);
  }
}

// Inside quotes only the closing quote ends the field; line ends, commas
// and blanks are text. The opening quote is the raw text's first byte.
void collectQuoted(FieldReader& reader, size_t longestRawText) {
  appendByteTaken(reader, longestRawText);
  for (;;) {
    const int byte = takeByte(reader);
    if (byte == kEnd) return endField(reader, FieldEnd::kEndOfData, consumedBytes(reader));
    if (byte == '"') return finishAfterEndByte(reader, takenAt(reader));
    if (byte != 0) appendRun(reader, QuotedStops(), longestRawText);
  }
}

// Collects an unquoted field from its first byte other than a blank.
template <bool isNumber, typename Stops>
void collectUnquoted(FieldReader& reader, int byte, size_t longestRawText, Stops stops) {
  for (;;) {
    if (byte == '\r') return finishLineEnd(reader, takenAt(reader));
    if (byte == '\n') {
      // A line feed alone ends nothing: the line goes on in the same field.
      // A number keeps it (the scan skips it), a string drops it, and a
      // carriage return right after the line feeds is dropped too.
      do {
        if (isNumber) appendByteTaken(reader, longestRawText);
        byte = takeByte(reader);
      } while (byte == '\n');
      if (byte == kEnd) break;
      if (byte == '\r') {
        byte = takeByte(reader);
        if (byte == kEnd) break;
        continue;
      }
    }
    if (byte == ',') return endField(reader, FieldEnd::kComma, takenAt(reader));
    if (isNumber && byte == ' ') return finishAfterEndByte(reader, takenAt(reader));
    if (byte != 0) appendRun(reader, stops, longestRawText);
    byte = takeByte(reader);
    if (byte == kEnd) break;
  }
  endField(reader, FieldEnd::kEndOfData, consumedBytes(reader));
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
  reader.lastField.textStart = reader.blockStart + static_cast<size_t>(start - block);
  reader.lastField.quoted = false;
  const uint64_t endAt = takenAt(reader);
  if (endByte == ',') endField(reader, FieldEnd::kComma, endAt);
  if (endByte == '\r') finishLineEnd(reader, endAt);
  if (endByte == ' ') finishAfterEndByte(reader, endAt);
  return true;
}

// Collects a field by the general rules, one byte at a time. Kept out of
// line: the common field never comes here.
[[gnu::noinline]] void collectByTheRules(FieldReader& reader, FieldKind kind, size_t longestRawText) {
  int byte = takeByte(reader);
  while (byte == ' ') byte = takeByte(reader);
  if (byte == kEnd) raiseRunTimeError(kInputPastEndOfFile);
  reader.lastField.textStart = takenAt(reader);
  reader.lastField.quoted = kind == FieldKind::kString && byte == '"';

  if (reader.lastField.quoted)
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
  return scanNumber(lastFieldText(reader));
}

}  // namespace

namespace {

// Gives the reader its block and lists, each of the room its block size
// needs, and starts it at the file's offset `offset` with nothing read.
void startReading(FieldReader& reader, uint64_t offset) {
  reader.block = std::make_unique_for_overwrite<unsigned char[]>(reader.blockBytes +
                                                                 FieldReader::kBlockSlack);
  std::memset(reader.block.get() + reader.blockBytes, 0, FieldReader::kBlockSlack);
  reader.structurals = blockStructuralsFor(reader.blockBytes);
  reader.blockBytesGiven = reader.blockBytes;
  restartInputState(reader, offset);
}

}  // namespace

void openInput(FieldReader& reader, std::string_view typedName) {
  openInputFile(reader.file, typedName);
  startReading(reader, 0);
}

void openNamedInput(FieldReader& reader, std::string_view typedName) {
  openNamedInputFile(reader.file, typedName);
  startReading(reader, 0);
}

void openStandardInput(FieldReader& reader) {
  openStandardInputFile(reader.file);
  startReading(reader, 0);
}

void restartInput(FieldReader& reader, uint64_t offset) {
  // Blocks stand where reading from the first byte puts them: where a
  // block ends decides which fields go the fast ways, and so the place
  // from which a failure is raised.
  const uint64_t blockStart = offset - offset % reader.blockBytes;
  seekInputFile(reader.file, blockStart);
  restartInputState(reader, blockStart);
  if (offset != blockStart && readBlock(reader))
    reader.position = static_cast<size_t>(std::min<uint64_t>(offset - blockStart, reader.length));
}

void openInputPiece(FieldReader& reader, const InputFile& piece) {
  reader.file = piece;
  if (reader.block != nullptr && reader.blockBytesGiven == reader.blockBytes)
    restartInputState(reader, piece.pieceAt);
  else
    startReading(reader, piece.pieceAt);
}

void readString(FieldReader& reader, std::string& value) {
  readString(reader, value, value.size());
}

void readString(FieldReader& reader, std::string& room, size_t replacedLength) {
  const size_t longestRawText = collectField<FieldKind::kString>(reader);
  storeValue(room, replacedLength, stringValue(lastFieldText(reader)), reader.rawLength,
             longestRawText);
}

int32_t readLong(FieldReader& reader) { return numberToLong(readNumber(reader)); }

float readSingle(FieldReader& reader) { return numberToSingle(readNumber(reader)); }

bool atEndOfBlock(FieldReader& reader) {
  if (!readBlock(reader)) return true;
  return reader.block[reader.position] == kEndOfFileMark;
}

void closeInput(FieldReader& reader) {
  closeInputFile(reader.file);
  reader.block.reset();
  reader.structurals = BlockStructurals();
  reader.position = 0;
  reader.length = 0;
  reader.blockStart = 0;
  reader.dataEnded = true;
  reader.rawStart = nullptr;
  reader.rawLength = 0;
  reader.rawCopied = false;
  reader.rawCopy = std::string();
}

}  // namespace quilmar
