// The plain-line fast path: a line of string fields and a number field,
// the usual shape of a record, read in one step from the reader's block
// with exactly the outcome the field rules give byte by byte. The line's
// separators come from the block's structural bytes: for a line shorter
// than one step from the masks (the window), else from the list.
#ifndef QUILMAR_TEXTIO_PLAIN_LINE_H_
#define QUILMAR_TEXTIO_PLAIN_LINE_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/field_reader.h"
#include "textio/number_scan.h"
#include "textio/structural_index.h"
#include "textio/text_storage.h"

namespace quilmar {

/// Reads kTexts string fields and a single-precision number field in one
/// step when they form a plain line: all in the block, kTexts commas and a
/// carriage return (with a line feed after it or not), and no byte with a
/// rule of its own between them but blanks at the edges of the texts.
/// The fields replace `texts`, which then view their values in the block
/// (so kReadableFromBlockText bytes from the start of each may be read),
/// valid until the next read from `reader`. A line is taken only while
/// twice its length and more is free in the text storage, so that stored
/// texts replaced by these always fit: the caller accounts for them with
/// replaceTextsThatFit. The number field is one the quick path takes
/// (quickNumber), so nothing is raised. Returns false, having taken and
/// changed nothing, for anything else; the fields are then read one by one.
template <size_t kTexts>
bool readPlainLine(FieldReader& reader, std::string_view (&texts)[kTexts], float& number);

namespace plain_line_detail {

enum class Outcome { kTaken, kNotPlain, kPastWindow };

template <size_t kTexts>
using Separators = size_t[kTexts + 1];

template <size_t kTexts>
Outcome readFromWindow(FieldReader& reader, std::string_view (&texts)[kTexts], float& number);
template <size_t kTexts>
bool readFromList(FieldReader& reader, std::string_view (&texts)[kTexts], float& number);
template <size_t kTexts>
Outcome takeIfPlain(FieldReader& reader, const Separators<kTexts>& ends,
                    std::string_view (&texts)[kTexts], float& number);

/// Marks the structural bytes of the block just read.
void markBlock(FieldReader& reader);
/// Lists them, if not yet, and moves the list's place to the reader's
/// position, which the rules may have moved: positions only move forward
/// in a block.
void placeList(FieldReader& reader);

}  // namespace plain_line_detail

template <size_t kTexts>
inline bool readPlainLine(FieldReader& reader, std::string_view (&texts)[kTexts], float& number) {
  using namespace plain_line_detail;
  if (reader.dataEnded || !reader.usePlainPaths) return false;
  const Outcome outcome = readFromWindow(reader, texts, number);
  if (outcome == Outcome::kPastWindow) [[unlikely]]
    return readFromList(reader, texts, number);
  return outcome == Outcome::kTaken;
}

namespace plain_line_detail {

// Free text storage that lets a plain line of `lineBytes` bytes (from its
// first byte to its carriage return) skip every storage test. A string
// field needs room for its raw text r and its value v together, at most
// 2r + 6; the values stored before it take at most their lengths plus
// 3 x 3 of what was free, and all of these lengths with r add up to at
// most the line's bytes. The number's raw text needs less. So with this
// much free no charge of the line can fail, and its accounting is only the
// sum of the replacements.
constexpr size_t plainLineRoom(size_t lineBytes) { return 2 * lineBytes + 16; }

// A text of the block, from offset `start` to offset `stop`.
[[gnu::always_inline]] inline std::string_view blockText(const unsigned char* block, size_t start,
                                                         size_t stop) {
  return {reinterpret_cast<const char*>(block) + start, stop - start};
}

// The usual line, shorter than one step, from the masks of the block's
// structural bytes in the step from the line's first byte: its separators
// are the first kTexts + 1 bits. A line with fewer bits there goes past
// the window, unless the window reaches the block's end: the list would
// hold no more.
template <size_t kTexts>
[[gnu::always_inline]] inline Outcome readFromWindow(FieldReader& reader,
                                                     std::string_view (&texts)[kTexts],
                                                     float& number) {
  BlockStructurals& structurals = reader.structurals;
  if (!structurals.marked) markBlock(reader);
  const size_t start = reader.position;
  // The bits of the step that holds the first byte, from it on, and the
  // step after: two shifts, so that a window starting a step takes none
  // of the next.
  const uint64_t* const masks = structurals.masks.get() + start / kStructuralStep;
  const unsigned shift = start % kStructuralStep;
  uint64_t separators = (masks[0] >> shift) | ((masks[1] << 1) << (kStructuralStep - 1 - shift));
  Separators<kTexts> ends;
  for (size_t& end : ends) {
    // Past the last bit set this gives 64, beyond the window.
    end = start + static_cast<size_t>(std::countr_zero(separators));
    separators &= separators - 1;
  }
  if (ends[kTexts] - start >= kStructuralStep)
    return reader.length - start <= kStructuralStep ? Outcome::kNotPlain : Outcome::kPastWindow;
  return takeIfPlain(reader, ends, texts, number);
}

// A line from the list of the block's structural bytes: its separators
// are the next kTexts + 1 entries from the line's first byte.
template <size_t kTexts>
[[gnu::noinline]] bool readFromList(FieldReader& reader, std::string_view (&texts)[kTexts],
                                    float& number) {
  BlockStructurals& structurals = reader.structurals;
  if (!structurals.listed || structurals.nextAt != reader.position) placeList(reader);
  const size_t next = structurals.next;
  if (next + kTexts + 1 > structurals.listCount) return false;
  Separators<kTexts> ends;
  for (size_t i = 0; i <= kTexts; ++i) ends[i] = structurals.list[next + i];
  if (takeIfPlain(reader, ends, texts, number) != Outcome::kTaken) return false;
  // Past the carriage return, and the line feed after it if any.
  structurals.next = next + kTexts + 1 + (reader.position - ends[kTexts] - 1);
  structurals.nextAt = reader.position;
  return true;
}

// Takes the line whose separators are at `ends` when it is plain: commas
// and a carriage return there, the byte after that in the block, no blank
// at the line's start (a blank at a field's other edges is a separator
// itself), room enough in the text storage, and a number field that the
// quick path takes. Any other number, rare in a tracking file, is left to
// the rules with its line, so that the line's texts are accounted for
// before the number can fail.
template <size_t kTexts>
[[gnu::always_inline]] inline Outcome takeIfPlain(FieldReader& reader,
                                                  const Separators<kTexts>& ends,
                                                  std::string_view (&texts)[kTexts],
                                                  float& number) {
  const unsigned char* const block = reader.block.get();
  const size_t start = reader.position;
  const size_t lineEnd = ends[kTexts];
  unsigned misfits = (block[lineEnd] ^ '\r') | (block[start] == ' ');
  for (size_t i = 0; i < kTexts; ++i) misfits |= block[ends[i]] ^ ',';
  if (misfits != 0 || lineEnd + 1 >= reader.length ||
      textStorageFree() < plainLineRoom(lineEnd - start))
    return Outcome::kNotPlain;

  // A line feed right after the carriage return belongs to the line end.
  // Decided by a branch, taken the same way line after line, rather than
  // computed from the byte: the next line's position is then known without
  // waiting for this byte to load.
  size_t after = lineEnd + 1;
  if (block[lineEnd + 1] == '\n') [[likely]]
    after = lineEnd + 2;
  const size_t numberStart = ends[kTexts - 1] + 1;
  if (!quickNumber(block + numberStart, lineEnd - numberStart, number)) return Outcome::kNotPlain;

  texts[0] = blockText(block, start, ends[0]);
  for (size_t i = 1; i < kTexts; ++i) texts[i] = blockText(block, ends[i - 1] + 1, ends[i]);
  reader.position = after;
  reader.rawLength = 0;
  reader.rawCopied = false;
  return Outcome::kTaken;
}

}  // namespace plain_line_detail

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_PLAIN_LINE_H_
