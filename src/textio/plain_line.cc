#include "textio/plain_line.h"

#include "textio/number_scan.h"

namespace quilmar {
namespace plain_line_detail {

namespace {

// Lists the structural bytes of a block just read.
void listStructurals(FieldReader& reader) {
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

}  // namespace

// The rest of readPlainLine for a line whose number field is no short
// number: a blank in it has rules of its own (the field ends there), and
// such a line is left to the rules; any other text is scanned by them
// once the line is taken, and may fail as readSingle fails.
bool takePlainLineScanningNumber(FieldReader& reader, LineTexts& texts, float& number,
                                 const uint32_t* ends, size_t after, size_t afterStructural) {
  const unsigned char* const block = reader.block.get();
  const std::string_view rawNumber = blockText(block, ends[3] + 1, ends[kPlainLineTexts]);
  if (rawNumber.find(' ') != std::string_view::npos) return false;
  takePlainLine(reader, texts, blockText(block, reader.position, ends[0]),
                blockText(block, ends[0] + 1, ends[1]), blockText(block, ends[1] + 1, ends[2]),
                blockText(block, ends[2] + 1, ends[3]), after, afterStructural);
  number = numberToSingle(scanNumber(rawNumber));
  return true;
}

bool readPlainLineAfterRules(FieldReader& reader, LineTexts& texts, float& number) {
  if (!reader.structuralsListed) listStructurals(reader);
  findNextStructural(reader);
  return readPlainLineFromList(reader, texts, number);
}

}  // namespace plain_line_detail
}  // namespace quilmar
