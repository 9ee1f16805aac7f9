#include "field_model.h"

namespace quilmar::fuzzing {

namespace {

constexpr int kEnd = -1;

// The next byte, or kEnd: the end of the bytes or an end-of-file mark (26)
// sets the data-ended state, and the mark itself is never taken.
int takeByte(FieldModel& model) {
  if (model.dataEnded) return kEnd;
  if (model.position == model.file.size() ||
      static_cast<unsigned char>(model.file[model.position]) == 26) {
    model.dataEnded = true;
    return kEnd;
  }
  return static_cast<unsigned char>(model.file[model.position++]);
}

void handBack(FieldModel& model) { --model.position; }

// A carriage return ended the field; a line feed after it belongs to it.
void finishLineEnd(FieldModel& model) {
  const int byte = takeByte(model);
  if (byte != kEnd && byte != '\n') handBack(model);
}

// The field ended at a blank, a closing quote or the end of the data.
void finishAfterEndByte(FieldModel& model) {
  for (;;) {
    const int byte = takeByte(model);
    if (byte == ' ') continue;
    if (byte == ',' || byte == kEnd) return;
    if (byte == '\r') return finishLineEnd(model);
    handBack(model);
    return;
  }
}

}  // namespace

ModelField collectModelField(FieldModel& model, bool isNumber) {
  ModelField field;
  int byte = takeByte(model);
  while (byte == ' ') byte = takeByte(model);
  if (byte == kEnd) {
    field.pastEnd = true;
    return field;
  }

  if (!isNumber && byte == '"') {
    field.rawText += '"';
    for (;;) {
      byte = takeByte(model);
      if (byte == kEnd) return field;
      if (byte == '"') {
        finishAfterEndByte(model);
        return field;
      }
      if (byte != 0) field.rawText += static_cast<char>(byte);
    }
  }

  for (;;) {
    // Line ends and lone line feeds, outside quotes.
    bool lineFeedRunDone = false;
    while (!lineFeedRunDone) {
      if (byte == '\r') {
        finishLineEnd(model);
        return field;
      }
      if (byte != '\n') break;
      while (byte == '\n') {
        if (isNumber) field.rawText += '\n';
        byte = takeByte(model);
      }
      if (byte == kEnd) return field;
      if (byte == '\r') {
        // Dropped; the byte after it starts over at the line-end rules.
        byte = takeByte(model);
        if (byte == kEnd) return field;
        continue;
      }
      lineFeedRunDone = true;
    }
    // The general rule.
    if (byte == ',') return field;
    if (isNumber && byte == ' ') {
      finishAfterEndByte(model);
      return field;
    }
    if (byte != 0) field.rawText += static_cast<char>(byte);
    byte = takeByte(model);
    if (byte == kEnd) return field;
  }
}

std::string modelStringValue(std::string_view rawText) {
  size_t first = 0;
  while (first < rawText.size() &&
         (rawText[first] == ' ' || rawText[first] == '\t' || rawText[first] == '\n'))
    ++first;
  if (first == rawText.size()) return {};
  if (rawText[first] == '"') {
    std::string value;
    for (size_t i = first + 1; i < rawText.size() && rawText[i] != '"'; ++i)
      value += rawText[i];
    return value;
  }
  size_t last = rawText.size();
  while (last > first && rawText[last - 1] == ' ') --last;
  return std::string(rawText.substr(first, last - first));
}

bool modelAtEnd(const FieldModel& model) {
  return model.dataEnded || model.position == model.file.size() ||
         static_cast<unsigned char>(model.file[model.position]) == 26;
}

}  // namespace quilmar::fuzzing
