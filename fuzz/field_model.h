// A second reading of the field rules, kept deliberately plain: one byte at
// a time from a text held in memory, no blocks, no text storage. The
// fuzzers compare the real field reader against it, so that a rule broken
// at a block boundary or on a rare byte sequence shows up as a difference.
#ifndef QUILMAR_FUZZ_FIELD_MODEL_H_
#define QUILMAR_FUZZ_FIELD_MODEL_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quilmar::fuzzing {

/// A file's bytes read as a stream of fields, with the one byte of
/// push-back and the data-ended state as all the reading state.
struct FieldModel {
  explicit FieldModel(std::string_view bytes) : file(bytes) {}
  std::string_view file;
  size_t position = 0;
  bool dataEnded = false;
};

/// What collecting one field gave: its raw text, or the end met before
/// the field's first byte other than a blank.
struct ModelField {
  bool pastEnd = false;
  std::string rawText;
};

/// Collects the next field's raw text as a string field or a number field.
ModelField collectModelField(FieldModel& model, bool isNumber);

/// A string field's value taken from its raw text.
std::string modelStringValue(std::string_view rawText);

/// The end-of-file test; consumes nothing.
bool modelAtEnd(const FieldModel& model);

}  // namespace quilmar::fuzzing

#endif  // QUILMAR_FUZZ_FIELD_MODEL_H_
