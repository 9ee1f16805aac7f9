#include "check/inner_quote.h"

#include <string>

#include "check/line_shape.h"
#include "companion_text.h"
#include "textio/field_reader.h"
#include "textio/file_window.h"

namespace quilmar {

namespace {

// Bytes looked at for the author's field: more than any message shows.
constexpr size_t kFieldBytes = 512;

// What a quote inside a quoted field makes of the record's further fields
// and minutes, and any quote after it, follows from it.
constexpr FindingKinds kInnerQuoteCovers =
    kRecordsMovedKinds | kMinutesKinds |
    kindsOf({FindingKind::kQuoteInQuotes, FindingKind::kJoinedRecords});

}  // namespace

AuthorsField authorsQuotedField(std::string_view fromQuote) {
  const std::string_view line = fromQuote.substr(0, fromQuote.find_first_of("\r\n"));
  // The field's closing quote: the last one before the comma that ends it,
  // the first comma after a quote with only blanks between.
  size_t closing = std::string_view::npos;
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] != '"') continue;
    const size_t next = line.find_first_not_of(' ', i + 1);
    closing = i;
    if (next == std::string_view::npos || line[next] == ',') break;
  }
  AuthorsField field;
  const std::string_view inside =
      closing == std::string_view::npos ? line.substr(1) : line.substr(1, closing - 1);
  for (size_t i = 0; i < inside.size(); ++i) {
    if (inside[i] == '"' && i + 1 < inside.size() && inside[i + 1] == '"') {
      field.doubled = true;
      ++i;
    }
    field.comma = field.comma || inside[i] == ',';
    field.text += inside[i];
  }
  return field;
}

void noteInnerQuote(CheckRun& run, int field) {
  const FieldBounds& bounds = run.reader.fields.lastField;
  const uint64_t quote = bounds.endAt;
  const EditorPosition at = positionOf(run.cursor.lines, quote);
  const AuthorsField written = authorsQuotedField(windowBytes(run.window, bounds.textStart, kFieldBytes));
  if (Finding* shown = newFinding(run.findings, FindingKind::kQuoteInQuotes, quote, at)) {
    const std::string name(kFieldNames[field]);
    const std::string readAs(windowBytes(run.window, bounds.textStart + 1,
                                         static_cast<size_t>(quote - bounds.textStart - 1)));
    shown->message = "double quote inside the quoted " + name +
                     (written.doubled ? ", doubled as a spreadsheet writes it" : "") +
                     ": quilmar knows no quote inside quotes, doubled or not, ends the " + name + " at this quote, " + quotedText(readAs) +
                     ", and reads the rest of the line as further fields; " +
                     (written.comma ? "write the " + name + " with no double quote inside, " +
                                          "since only its quotes keep its comma in it"
                                    : "write the " + name + " without its outer quotes, and its "
                                      "quotes stay: " + quotedText(written.text));
  }
  // The record's further fields, to its line's end.
  const std::string_view rest = windowBytes(run.window, quote, kFieldBytes);
  const size_t lineEnd = rest.find('\n');
  coverFindings(run.findings, Cover{FindingKind::kQuoteInQuotes, kInnerQuoteCovers, quote,
                                    quote + (lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1)});
}

}  // namespace quilmar
