// The plain-line fast paths: a line of string fields and a number field,
// the usual shape of a record, read in one step from the reader's block
// with exactly the outcome the field rules give byte by byte. The line's
// separators come from the block's structural bytes: for a line shorter
// than one step from the masks (the window), else from the list. A run of
// plain lines (PlainLineRun) reads line after line from the list alone,
// each line a fixed group of entries, so that no line waits for the one
// before it.
#ifndef QUILMAR_TEXTIO_PLAIN_LINE_H_
#define QUILMAR_TEXTIO_PLAIN_LINE_H_

#include <algorithm>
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

/// Plain lines read one after another from the list of the block's
/// structural bytes. A plain line that ends in a carriage return and a
/// line feed is exactly kTexts + 2 entries: kTexts commas, the carriage
/// return and the line feed right after it. So line k of a run is entries
/// (kTexts + 2)k to (kTexts + 2)k + kTexts + 1 from the run's first, and
/// its first byte is the one after the line feed before it: a line's shape
/// is read from the kinds of its entries in one word, and no line waits
/// for the one before to be read.
///
/// A line of the run is what readPlainLine takes, restricted to that line
/// end: the separators are the first kTexts + 1 entries from the line's
/// first byte, no blank stands at its start (one right after a line feed
/// is listed, beside it, and so breaks the group), the byte after the
/// carriage return is in the block, and the number is one the quick path
/// takes. The room test is made once for the run: every line of it is at
/// most `longestLine` bytes from its first byte to its carriage return,
/// which keeps readPlainLine's room (plainLineRoom) free before each line
/// as long as nothing but the run's texts changes the text storage.
struct PlainLineRun {
  const unsigned char* block = nullptr;
  const uint32_t* offsets = nullptr;
  const unsigned char* kinds = nullptr;
  /// The entries a line may use: those of the list, less those from the
  /// run's stop on.
  size_t entries = 0;
  /// The next line's first entry and first byte, and the first line's.
  size_t entry = 0;
  size_t start = 0;
  size_t firstEntry = 0;
  size_t firstStart = 0;
  size_t longestLine = 0;
};

/// One line of a run: its first byte and its entries.
struct RunLine {
  size_t start;
  const uint32_t* ends;
};

/// Starts a run of lines of kTexts texts at the reader's position, listing
/// the block first if it is not yet. Only lines that lie before `stop`, an
/// offset in the block, are taken: a line that starts before it and ends
/// after is left to the caller's other ways, as all after it. `heldRoom`
/// is the room in the text storage of the stored texts that the first
/// line's texts replace. False when no line of a run can start there: the
/// end met, the plain paths or the runs off, the block read to its end, a
/// blank first.
template <size_t kTexts>
bool startPlainLineRun(FieldReader& reader, size_t heldRoom, size_t stop, PlainLineRun& run);

/// Hands `take(line, number, form)` each line of the run in turn, from the
/// run's next line on, while it is a plain line of kTexts texts and a
/// number as above; `number` is the number field's value and `form` its
/// QuickForm. `take` returns true to take the line, false to end the run
/// before it. The run then goes on after the last line taken; returns how
/// many were taken.
template <size_t kTexts, typename Take>
size_t takePlainLines(PlainLineRun& run, Take take);

/// The last line the run has taken, when it has taken any.
template <size_t kTexts>
inline RunLine lastRunLine(const PlainLineRun& run) {
  const size_t entry = run.entry - (kTexts + 2);
  return {entry == run.firstEntry ? run.firstStart : run.offsets[entry - 1] + 1,
          run.offsets + entry};
}

/// Text `which` (0 to kTexts - 1) of a line of the run, viewing the block.
inline std::string_view runLineText(const PlainLineRun& run, const RunLine& line, size_t which);

/// The number field of a line of the run: its value as takePlainLines
/// handed it over.
template <size_t kTexts>
inline float runLineNumber(const PlainLineRun& run, const RunLine& line) {
  const size_t numberStart = line.ends[kTexts - 1] + 1;
  float number = 0;
  quickNumber(run.block + numberStart, line.ends[kTexts] - numberStart, number);
  return number;
}

/// Puts the reader after the run's last line taken, as readPlainLine
/// leaves it after that line; nothing when the run took none.
void endPlainLineRun(FieldReader& reader, const PlainLineRun& run);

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
inline void placeListIfMoved(FieldReader& reader) {
  if (!reader.structurals.listed || reader.structurals.nextAt != reader.position)
    placeList(reader);
}

}  // namespace plain_line_detail

template <size_t kTexts>
inline bool readPlainLine(FieldReader& reader, std::string_view (&texts)[kTexts], float& number) {
  using namespace plain_line_detail;
  if (reader.dataEnded || !reader.usePlainPaths) return false;
  // A block that a run has listed is read from its list, which finds the
  // same separators as the masks, rather than marked as well.
  if (reader.structurals.listed && !reader.structurals.marked) [[unlikely]]
    return readFromList(reader, texts, number);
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
  placeListIfMoved(reader);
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

// The room test of a run. Before line k of it, the storage holds what it
// held at the start but the held texts, F bytes free in all, less the
// room of line k - 1's texts: each text t takes at most t + 3, and the
// texts of a line of L bytes add up to at most L - kTexts - 1, the commas
// and a number byte left out, so line k - 1 takes at most
// L + 2 kTexts - 1. With every line at most M bytes and
// 3M <= F - 2 kTexts - 15, that leaves 2M + 16 = plainLineRoom(M) free
// before each; before the first line the storage itself has that room.
template <size_t kTexts>
bool startPlainLineRun(FieldReader& reader, size_t heldRoom, size_t stop, PlainLineRun& run) {
  using plain_line_detail::plainLineRoom;
  if (reader.dataEnded || !reader.usePlainPaths || !reader.usePlainBlocks ||
      reader.position >= std::min(stop, reader.length) || reader.block[reader.position] == ' ')
    return false;
  const size_t free = textStorageFree();
  const size_t freeOfHeldTexts = free + heldRoom;
  constexpr size_t kLaterLineSlack = 2 * kTexts + 15;
  if (free < plainLineRoom(0) || freeOfHeldTexts < kLaterLineSlack) return false;
  static_assert(plainLineRoom(1) - plainLineRoom(0) == 2, "the room grows by two a byte");
  plain_line_detail::placeListIfMoved(reader);
  const BlockStructurals& structurals = reader.structurals;
  run.block = reader.block.get();
  run.offsets = structurals.list.get();
  run.kinds = structurals.kinds.get();
  run.entries = structurals.listCount;
  // Rarely within the block (where a piece stops): the entries before it.
  if (stop < reader.length)
    run.entries = static_cast<size_t>(
        std::lower_bound(run.offsets, run.offsets + run.entries, stop) - run.offsets);
  run.entry = run.firstEntry = structurals.next;
  run.start = run.firstStart = reader.position;
  run.longestLine =
      std::min((free - plainLineRoom(0)) / 2, (freeOfHeldTexts - kLaterLineSlack) / 3);
  return true;
}

template <size_t kTexts, typename Take>
[[gnu::always_inline]] inline size_t takePlainLines(PlainLineRun& run, Take take) {
  constexpr size_t kEntries = kTexts + 2;
  static_assert(kEntries <= 8, "a line's kinds fit one word");
  // The kinds of a line in order, the first lowest, as loadWord reads them.
  constexpr uint64_t kShape = [] {
    uint64_t shape = 0;
    for (size_t i = 0; i < kTexts; ++i) shape |= uint64_t{','} << (8 * i);
    return shape | (uint64_t{'\r'} << (8 * kTexts)) | (uint64_t{'\n'} << (8 * (kTexts + 1)));
  }();
  constexpr uint64_t kShapeBytes = ~uint64_t{0} >> (64 - 8 * kEntries);
  if (run.entry + kEntries > run.entries) return 0;
  // The run's place in locals, so that the loop keeps it in registers.
  const unsigned char* const block = run.block;
  const uint32_t* const offsets = run.offsets;
  const unsigned char* const kinds = run.kinds;
  const size_t lastLineEntry = run.entries - kEntries;
  const size_t longestLine = run.longestLine;
  const size_t firstEntry = run.entry;
  size_t entry = firstEntry;
  size_t start = run.start;
  for (; entry <= lastLineEntry; entry += kEntries) {
    const uint32_t* const ends = offsets + entry;
    const size_t lineEnd = ends[kTexts];
    if (((byte_masks::loadWord(kinds + entry) ^ kShape) & kShapeBytes) != 0 ||
        ends[kTexts + 1] != lineEnd + 1 || lineEnd - start > longestLine)
      break;
    const size_t numberStart = ends[kTexts - 1] + 1;
    float number;
    const QuickForm form = quickNumberForm(block + numberStart, lineEnd - numberStart, number);
    if (form == QuickForm::kNone || !take(RunLine{start, ends}, number, form)) break;
    start = lineEnd + 2;
  }
  run.entry = entry;
  run.start = start;
  return (entry - firstEntry) / kEntries;
}

inline std::string_view runLineText(const PlainLineRun& run, const RunLine& line, size_t which) {
  const size_t start = which == 0 ? line.start : line.ends[which - 1] + 1;
  return plain_line_detail::blockText(run.block, start, line.ends[which]);
}

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_PLAIN_LINE_H_
