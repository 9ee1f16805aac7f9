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

/// Bytes that may be read from the start of any text that views the
/// reader's block (a plain line's texts), whatever its length: the block's
/// slack covers them, so a reader of such a text may load whole words of
/// it and drop the bytes past its end.
inline constexpr size_t kReadableFromBlockText = 16;

/// The end-of-file mark: quilmar reads nothing from it on.
inline constexpr unsigned char kEndOfFileMark = 26;

/// How a field read by the rules (readString, readLong, readSingle) ended.
enum class FieldEnd : uint8_t {
  kComma,
  /// At a carriage return, with the line feed right after it if any.
  kLineEnd,
  /// At a blank after a number or at a closing quote, and the blanks after
  /// it: the byte after them, neither a comma nor a line end, starts the
  /// next field.
  kNextField,
  /// At the end of the data: the file's end or the end-of-file mark.
  kEndOfData,
};

/// Where the field last read by the rules stood and why it ended, for a
/// caller that looks at each field (quilmar-check). Only those reads
/// record it, a few stores a field; a plain line's fields (plain_line.h)
/// need none, as they end at commas and a carriage return by construction.
struct FieldBounds {
  /// The offset of its first byte after the blanks before it. Set as soon
  /// as that byte is taken, so that it holds for a field whose read fails.
  uint64_t textStart = 0;
  /// Whether that byte opened a quoted string.
  bool quoted = false;
  FieldEnd end = FieldEnd::kEndOfData;
  /// The offset of the byte that ended it: the comma, the carriage return,
  /// the blank or the closing quote; for kEndOfData, where the data ended.
  uint64_t endAt = 0;
};

/// An input file read field by field: the file, the block of it being
/// read with the position in it, the raw text of the field being
/// collected, and what the plain-line path has found in the block. No line
/// or record is counted, so a record may spread over lines or share one,
/// and fields simply follow one another.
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
  /// The block size the block and lists were made for.
  size_t blockBytesGiven = 0;
  /// Whether common fields and plain lines may be taken in one step, which
  /// gives exactly what the rules give byte by byte. Tests turn it off to
  /// hold the two against each other.
  bool usePlainPaths = true;
  /// Whether, besides, runs of plain lines may be read from a block's list
  /// (PlainLineRun), which gives exactly what the plain-line path gives
  /// line by line. Tests turn it off to hold the two against each other.
  bool usePlainBlocks = true;
  InputFile file;
  /// The block being read: bytes [0, length), the next one to take at
  /// `position`. Handing back the byte just taken is stepping `position`
  /// back one; that byte is always still in the block.
  std::unique_ptr<unsigned char[]> block;
  size_t position = 0;
  size_t length = 0;
  /// The file offset of the block's first byte.
  uint64_t blockStart = 0;
  /// Set once the end of the file or an end-of-file mark has been met:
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
  /// The block's structural bytes, for the plain-line path
  /// (plain_line.h).
  BlockStructurals structurals;
  /// The field last read by the rules.
  FieldBounds lastField;
};

/// Opens the existing file the user typed as `typedName` for reading, at
/// its first byte. Raises 64, 76, 70, 75 or 53 as the file services do.
void openInput(FieldReader& reader, std::string_view typedName);
/// The same without the file-name rules (openNamedInputFile).
void openNamedInput(FieldReader& reader, std::string_view typedName);
/// The same for standard input, read in turn (openStandardInputFile).
void openStandardInput(FieldReader& reader);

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

/// atEnd once the block has been read to its end: reads the next block.
bool atEndOfBlock(FieldReader& reader);

/// Whether the file has no data left: the end has been met, no byte is
/// left, or the next byte is the end-of-file mark. Consumes nothing, skips
/// nothing: an unread blank or line end makes it false. Asked after every
/// record, so the usual case, a byte left in the block, is in line.
inline bool atEnd(FieldReader& reader) {
  if (reader.dataEnded) return true;
  if (reader.position == reader.length) return atEndOfBlock(reader);
  return reader.block[reader.position] == kEndOfFileMark;
}

/// The raw text of the field last read by the rules: its bytes from
/// FieldBounds::textStart as the rules collected them, the bytes they drop
/// (NUL, a string's line feeds) left out; for a number, the text its scan
/// read. Valid until the next read.
inline std::string_view lastFieldText(const FieldReader& reader) {
  if (reader.rawCopied) return reader.rawCopy;
  return {reinterpret_cast<const char*>(reader.rawStart), reader.rawLength};
}

/// Closes the file; nothing when it is not open.
void closeInput(FieldReader& reader);

/// The file offset of the next byte the reader would take: every byte
/// before it has been read (or handed back and taken again). Lets a caller
/// tell where in the file a field starts and ends.
inline uint64_t consumedBytes(const FieldReader& reader) {
  return reader.blockStart + reader.position;
}

/// Goes on reading the open regular file from `offset`, with the
/// data-ended state clear, standing exactly as a reader that has taken
/// every byte before it, in blocks from the file's first byte.
void restartInput(FieldReader& reader, uint64_t offset);

/// Starts `reader` on `piece`, a piece of a file that another reader has
/// open (see inputFilePiece), at the piece's first byte. Such a reader
/// claims nothing in the text storage for its buffer and is not closed:
/// it is simply dropped or started on another piece.
void openInputPiece(FieldReader& reader, const InputFile& piece);

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_FIELD_READER_H_
