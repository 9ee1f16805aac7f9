#include "check/line_shape.h"

#include <vector>

#include "check/minutes_text.h"

namespace quilmar {

namespace {

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Whether `text`, blanks at its ends cut, reads as a number, whole or with
// decimals.
bool readsAsNumber(std::string_view text) {
  const MinutesForm form = minutesForm(trimmed(text));
  return form == MinutesForm::kWhole || form == MinutesForm::kDecimal;
}

// The commas of `line` outside quotes, up to `most` of them: a field
// whose first byte other than a blank is a double quote runs to the next
// double quote.
std::vector<size_t> commasOutsideQuotes(std::string_view line, size_t most) {
  std::vector<size_t> commas;
  bool fieldStart = true, inQuotes = false;
  for (size_t i = 0; i < line.size() && commas.size() < most; ++i) {
    const char c = line[i];
    if (inQuotes) {
      inQuotes = c != '"';
    } else if (c == ',') {
      commas.push_back(i);
      fieldStart = true;
    } else if (fieldStart && c == '"') {
      inQuotes = true;
      fieldStart = false;
    } else if (c != ' ') {
      fieldStart = false;
    }
  }
  return commas;
}

// The line `text` starts, without its line end.
std::string_view lineOf(std::string_view text) { return text.substr(0, text.find_first_of("\r\n")); }

}  // namespace

std::string_view firstField(std::string_view text) {
  const std::string_view line = lineOf(text);
  const std::vector<size_t> commas = commasOutsideQuotes(line, 1);
  return trimmed(line.substr(0, commas.empty() ? line.size() : commas[0]));
}

LineShape lineShape(std::string_view line) {
  line = lineOf(line);
  LineShape shape;
  if (trimmed(line).empty()) {
    shape.fault = LineShape::kBlank;
    return shape;
  }
  const std::vector<size_t> commas = commasOutsideQuotes(line, line.size());
  shape.fields = static_cast<int>(commas.size()) + 1;
  const auto field = [&](int k) {
    const size_t from = k == 0 ? 0 : commas[k - 1] + 1;
    const size_t to = k < static_cast<int>(commas.size()) ? commas[k] : line.size();
    return line.substr(from, to - from);
  };
  if (shape.fields < kRecordFields) {
    shape.fault = LineShape::kFewFields;
    shape.column = line.size();
    return shape;
  }
  if (shape.fields > kRecordFields) {
    // The comma that is too many is the first one a blank follows, as in
    // "LEGEND, THE" or "Ward, Ann"; with none, a comma between two numbers
    // at the end is a decimal comma, and else the last field is one too
    // many when it is no number, while a field before it holds a comma
    // when it is.
    const int extra = shape.fields - kRecordFields;
    int joined = -1;
    for (int k = 1; k < shape.fields && joined < 0; ++k)
      if (!field(k).empty() && field(k)[0] == ' ' && k - 1 <= kMinutesField) joined = k - 1;
    if (joined < 0 && extra == 1 && readsAsNumber(field(kMinutesField)) &&
        readsAsNumber(field(kMinutesField + 1)))
      joined = kMinutesField;
    if (joined >= 0) {
      shape.fault = LineShape::kCommaInField;
      shape.field = joined;
      const size_t from = joined == 0 ? 0 : commas[joined - 1] + 1;
      const size_t to =
          joined + extra < static_cast<int>(commas.size()) ? commas[joined + extra] : line.size();
      shape.text = std::string(trimmed(line.substr(from, to - from)));
      shape.column = commas[joined];
      return shape;
    }
    shape.fault = LineShape::kExtraField;
    shape.field = kRecordFields;
    shape.text = std::string(trimmed(field(kRecordFields)));
    shape.column = commas[kMinutesField];
    return shape;
  }
  const std::string_view minutes = trimmed(field(kMinutesField));
  shape.field = kMinutesField;
  shape.text = std::string(minutes);
  shape.column = commas[kMinutesField - 1] + 1 + field(kMinutesField).find_first_not_of(' ');
  switch (minutesForm(minutes)) {
    case MinutesForm::kWhole:
    case MinutesForm::kDecimal: shape.fault = LineShape::kNone; break;
    case MinutesForm::kEmpty:
      shape.fault = LineShape::kMinutesEmpty;
      shape.column = commas[kMinutesField - 1] + 1;
      break;
    case MinutesForm::kQuoted: shape.fault = LineShape::kMinutesQuoted; break;
    case MinutesForm::kNoNumber: shape.fault = LineShape::kMinutesNoNumber; break;
  }
  return shape;
}

}  // namespace quilmar
