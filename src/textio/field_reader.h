// Field input: a text file read as one stream of fields separated by commas
// and line ends, each field taken as a string or as a number.
#ifndef QUILMAR_TEXTIO_FIELD_READER_H_
#define QUILMAR_TEXTIO_FIELD_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "textio/file_services.h"
#include "textio/structural_index.h"

namespace quilmar {

/// Bytes that may be read from the start of a text that views the block,
/// whatever its length: the block's slack covers them.
inline constexpr size_t kReadableFromBlockText = 16;

/// An input file read field by field. Besides the file, one byte of
/// push-back and the data-ended state are all the reading state there is:
/// no line or record is counted, so a record may spread over lines or share
/// one, and fields simply follow one another.
struct FieldReader {
  /// The usual number of bytes asked of the file at a time: large enough
  /// that a huge file costs few system calls, small enough that the block
  /// and its list of structural bytes stay in the processor's cache while
  /// they are read.
  static constexpr size_t kBlockBytes = 64 * 1024;
  /// Readable bytes after the end of the block, so that the fast paths may
  /// look at a whole step of bytes from any position in it; what they see
  /// there is never taken as data.
  static constexpr size_t kBlockSlack = kStructuralStep;
  static_assert(kBlockSlack >= kReadableFromBlockText);

  FieldReader() = default;
  // The open file is listed by address among the open files.
  FieldReader(const FieldReader&) = delete;
  FieldReader& operator=(const FieldReader&) = delete;

  /// Bytes asked of the file at a time; changed only while the reader is
  /// closed. Tests ask for a few bytes to put block boundaries anywhere.
  size_t blockBytes = kBlockBytes;
  /// Whether common fields and plain lines may be taken in one step, which
  /// gives exactly what the rules give byte by byte. Tests turn it off to
  /// hold the two against each other.
  bool usePlainPaths = true;
  InputFile file;
  /// The block being read: bytes [0, length), the next one to take at
  /// `position`. Handing back the byte just taken is stepping `position`
  /// back one; that byte is always still in the block.
  std::unique_ptr<unsigned char[]> block;
  size_t position = 0;
  size_t length = 0;
  /// Set once the end of the file or an end-of-file mark (26) has been met:
  /// from then on every byte taken meets the end again. A reader that is
  /// not open has no data.
  bool dataEnded = true;
  /// The raw text of the field being collected. While its bytes stand
  /// together in the block it is only a view of them, `rawLength` bytes
  /// from `rawStart`; once a dropped byte or the end of the block parts
  /// them, they are spelled out in `rawCopy`, whose room is kept from one
  /// field to the next.
  const unsigned char* rawStart = nullptr;
  size_t rawLength = 0;
  bool rawCopied = false;
  std::string rawCopy;
  /// The offsets of the block's structural bytes, in order, listed once a
  /// block for the plain lines while `structuralsListed`: the first
  /// `structuralCount` entries. Entry `nextStructural` is the first at or
  /// after `position` while `position == structuralsAt`.
  std::unique_ptr<uint32_t[]> structurals;
  size_t structuralCount = 0;
  size_t nextStructural = 0;
  size_t structuralsAt = 0;
  bool structuralsListed = false;
  /// The same structural bytes as one mask per step of the block, marked
  /// once a block for the plain lines while `structuralsMarked`; the
  /// usual line is found from these alone.
  std::unique_ptr<uint64_t[]> structuralMasks;
  bool structuralsMarked = false;
};

/// Opens the existing file the user typed as `typedName` for reading, at
/// its first byte. Raises 64, 76, 70, 75 or 53 as the file services do.
void openInput(FieldReader& reader, std::string_view typedName);

/// Reads the next field as a string into `value`, a stored text. Raises 62,
/// "Input past end of file", when no field is left, and 14, "Out of string
/// space", when the field or its value does not fit the text storage.
void readString(FieldReader& reader, std::string& value);

/// The same for a stored text of `replacedLength` bytes that is kept
/// elsewhere: the new value goes into `room`, and the stored text's room
/// in the text storage becomes the new value's.
void readString(FieldReader& reader, std::string& room, size_t replacedLength);

/// Reads the next field as a number and rounds it to a signed 32-bit whole
/// number. Raises 62 and 14 as readString does, 13 for a suffix the number
/// does not fit and 6 for a value outside the range.
int32_t readLong(FieldReader& reader);

/// Reads the next field as a number in single precision. Raises as
/// readLong does, 6 for a value too large for single precision.
float readSingle(FieldReader& reader);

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
/// or not), and no byte with a rule of its own between them but blanks,
/// none of them inside the number. The fields replace `texts`, which then
/// view their new values in the block, valid until the next read from
/// `reader`. Raises only what readSingle raises for the number's text.
/// Returns false, having taken and changed nothing, for anything else; the
/// fields are then read one by one.
bool readPlainLine(FieldReader& reader, LineTexts& texts, float& number);

/// atEnd once the block has been read to its end: reads the next block.
bool atEndOfBlock(FieldReader& reader);

/// Whether the file has no data left: the end has been met, no byte is
/// left, or the next byte is the end-of-file mark. Consumes nothing, skips
/// nothing: an unread blank or line end makes it false. Asked after every
/// record, so the usual case, a byte left in the block, is in line.
inline bool atEnd(FieldReader& reader) {
  if (reader.dataEnded) return true;
  if (reader.position == reader.length) return atEndOfBlock(reader);
  return reader.block[reader.position] == 26;  // the end-of-file mark
}

/// Closes the file; nothing when it is not open.
void closeInput(FieldReader& reader);

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_FIELD_READER_H_
