#include "textio/field_reader.h"

#include <initializer_list>

#include "textio/number_scan.h"
#include "textio/run_time_error.h"
#include "textio/text_storage.h"

namespace quilmar {

namespace {

constexpr int kEnd = -1;
constexpr unsigned char kEndOfFileMark = 26;

// The bytes that interrupt a run of plain bytes while a field is collected:
// each needs a rule of its own, every other byte is simply appended.
struct StopBytes {
  bool stops[256] = {};
};

constexpr StopBytes stopBytes(std::initializer_list<unsigned char> bytes) {
  StopBytes table;
  for (unsigned char byte : bytes) table.stops[byte] = true;
  return table;
}

constexpr StopBytes kStringStops = stopBytes({0, ',', '\r', '\n', kEndOfFileMark});
constexpr StopBytes kNumberStops = stopBytes({0, ',', ' ', '\r', '\n', kEndOfFileMark});
constexpr StopBytes kQuotedStops = stopBytes({0, '"', kEndOfFileMark});

enum class FieldKind { kString, kNumber };

bool readBlock(FieldReader& reader) {
  if (reader.dataEnded) return false;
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

void appendToRawText(FieldReader& reader, const unsigned char* bytes, size_t count,
                     size_t longestRawText) {
  if (count > longestRawText - reader.rawText.size()) raiseRunTimeError(kOutOfStringSpace);
  reader.rawText.append(reinterpret_cast<const char*>(bytes), count);
}

// Appends the byte just taken and every plain byte after it in the block.
void appendRun(FieldReader& reader, const StopBytes& table, size_t longestRawText) {
  handBack(reader);
  const unsigned char* const start = reader.block.get() + reader.position;
  const unsigned char* const end = reader.block.get() + reader.length;
  const unsigned char* stop = start;
  while (stop < end && !table.stops[*stop]) ++stop;
  appendToRawText(reader, start, static_cast<size_t>(stop - start), longestRawText);
  reader.position += static_cast<size_t>(stop - start);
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
// and blanks are text.
void collectQuoted(FieldReader& reader, size_t longestRawText) {
  const unsigned char quote = '"';
  appendToRawText(reader, &quote, 1, longestRawText);
  for (;;) {
    const int byte = takeByte(reader);
    if (byte == kEnd) return;
    if (byte == '"') {
      finishAfterEndByte(reader);
      return;
    }
    if (byte != 0) appendRun(reader, kQuotedStops, longestRawText);
  }
}

// Collects the next field's raw text into reader.rawText. The raw text
// counts against the text storage while it is collected: it may grow to
// what fits at the field's start, and raises 14 the moment it would pass
// that, so that no field, however long, takes more memory.
void collectField(FieldReader& reader, FieldKind kind) {
  reader.rawText.clear();
  const size_t longestRawText = longestTextThatFits();

  int byte = takeByte(reader);
  while (byte == ' ') byte = takeByte(reader);
  if (byte == kEnd) raiseRunTimeError(kInputPastEndOfFile);

  if (kind == FieldKind::kString && byte == '"') {
    collectQuoted(reader, longestRawText);
    return;
  }

  const bool isNumber = kind == FieldKind::kNumber;
  const StopBytes& table = isNumber ? kNumberStops : kStringStops;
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
        if (isNumber) {
          const unsigned char lineFeed = '\n';
          appendToRawText(reader, &lineFeed, 1, longestRawText);
        }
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
    if (byte != 0) appendRun(reader, table, longestRawText);
    byte = takeByte(reader);
    if (byte == kEnd) return;
  }
}

// The raw text's room in the text storage while its value is taken.
struct ChargedRawText {
  explicit ChargedRawText(size_t length) : length(length) { chargeText(length); }
  ~ChargedRawText() { releaseText(length); }
  ChargedRawText(const ChargedRawText&) = delete;
  ChargedRawText& operator=(const ChargedRawText&) = delete;
  size_t length;
};

// A string field's value: leading blanks, tabs and line feeds dropped; then
// the text inside a leading pair of quotes as it stands, or else the rest
// with its trailing blanks cut.
std::string_view stringValue(std::string_view rawText) {
  const size_t first = rawText.find_first_not_of(" \t\n");
  if (first == std::string_view::npos) return {};
  if (rawText[first] == '"') {
    const size_t close = rawText.find('"', first + 1);
    const size_t stop = close == std::string_view::npos ? rawText.size() : close;
    return rawText.substr(first + 1, stop - first - 1);
  }
  const size_t last = rawText.find_last_not_of(' ');
  return rawText.substr(first, last + 1 - first);
}

ScannedNumber readNumber(FieldReader& reader) {
  collectField(reader, FieldKind::kNumber);
  ChargedRawText charged(reader.rawText.size());
  return scanNumber(reader.rawText);
}

}  // namespace

void openInput(FieldReader& reader, std::string_view typedName) {
  openInputFile(reader.file, typedName);
  reader.block = std::make_unique_for_overwrite<unsigned char[]>(reader.blockBytes);
  reader.position = 0;
  reader.length = 0;
  reader.dataEnded = false;
}

void readString(FieldReader& reader, std::string& value) {
  collectField(reader, FieldKind::kString);
  ChargedRawText charged(reader.rawText.size());
  const std::string_view text = stringValue(reader.rawText);
  replaceText(value.size(), text.size());
  value.assign(text);
}

int32_t readLong(FieldReader& reader) { return numberToLong(readNumber(reader)); }

float readSingle(FieldReader& reader) { return numberToSingle(readNumber(reader)); }

bool atEnd(FieldReader& reader) {
  if (reader.dataEnded) return true;
  if (reader.position == reader.length && !readBlock(reader)) return true;
  return reader.block[reader.position] == kEndOfFileMark;
}

void closeInput(FieldReader& reader) {
  closeInputFile(reader.file);
  reader.block.reset();
  reader.position = 0;
  reader.length = 0;
  reader.dataEnded = true;
  reader.rawText.clear();
  reader.rawText.shrink_to_fit();
}

}  // namespace quilmar
