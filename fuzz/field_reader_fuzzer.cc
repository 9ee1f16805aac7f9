// The field reader and the number scan on arbitrary file bytes, driven by a
// script of reads taken from the front of the input, and compared read by
// read against the plain field model.
//
// Input layout:
//   byte 0       bits 0-2: the reader's block size (1 byte up to the usual
//                size), so that block boundaries fall anywhere;
//                bits 3-5: how much room the text storage has left, down to
//                too little for the file's buffer;
//                bit 6: the one-step paths for common fields and plain
//                lines turned off, so that only the byte rules read;
//                bit 7: the records after the script read as runs of
//                plain lines from the block's list first;
//   byte 1       S, the length of the script;
//   S bytes      the script, one read per byte (its value modulo 6): 0 a
//                string field, 1 a whole number, 2 a single-precision real,
//                3 the end test, 4 a plain line (four strings and a real in
//                one step, when the reader takes them so), 5 a run of plain
//                lines (PlainLineRun: as many as the block's list holds in
//                a row);
//   the rest     the file.
// After the script the reads go on as records (a run of plain lines, when
// bit 7 asks, else a plain line, or else four strings and a real, then the
// end test) until a read fails or the end test is true. The input's length
// modulo 4 chooses the structural path that lists the blocks, among the
// paths the processor runs.
//
// Checked on every read: the real reader and the model agree on the string
// values, the numbers (the model's field text through the program's number
// conversion), the end test and where the data ends; a plain line not
// taken takes and changes nothing; only RunTimeError escapes, with a number
// the read may raise; reals are finite; simple number texts have their
// exact values; the text storage holds exactly the file's room and the four
// stored texts, and after closing exactly what it held before opening; a
// run's lines each have the room a plain line needs when it is taken.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "field_model.h"
#include "memory_file.h"
#include "textio/field_reader.h"
#include "textio/number_scan.h"
#include "textio/file_services.h"
#include "textio/plain_line.h"
#include "textio/run_time_error.h"
#include "textio/structural_index.h"
#include "testing/test_support.h"
#include "textio/text_storage.h"

namespace quilmar::fuzzing {
namespace {

enum Read {
  kString = 0,
  kLong = 1,
  kSingle = 2,
  kEnd = 3,
  kPlainLine = 4,
  kPlainLineRun = 5,
  kReads = 6
};

constexpr size_t kBlockSizes[8] = {1, 2, 7, 61, 509, 4096, FieldReader::kBlockBytes,
                                   FieldReader::kBlockBytes};

// Room left in the text storage before the file is opened; 0 means the
// storage is untouched. The first is too small for an open file.
constexpr size_t kRoomLeft[8] = {0, 0, kOpenFileBytes - 2, kOpenFileBytes + 2,
                                 kOpenFileBytes + 8, kOpenFileBytes + 40,
                                 kOpenFileBytes + 200, kOpenFileBytes + 2000};

[[noreturn]] void fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "field_reader_fuzzer: %s", what);
  if (!detail.empty()) {
    std::fprintf(stderr, " [");
    for (unsigned char byte : detail) {
      if (byte >= 32 && byte < 127) std::fputc(byte, stderr);
      else std::fprintf(stderr, "\\x%02X", byte);
    }
    std::fprintf(stderr, "]");
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

void expect(bool holds, const char* what, std::string_view detail = {}) {
  if (!holds) fail(what, detail);
}

bool isOneOf(int number, std::initializer_list<int> allowed) {
  for (int n : allowed)
    if (n == number) return true;
  return false;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A number text of the simplest forms, with its exact value: an optional
// sign, up to 12 integer digits and, after a point, up to 3 decimals.
struct SimpleNumber {
  bool negative = false;
  int64_t integer = 0;
  int64_t fraction = 0;
  int64_t fractionUnit = 1;  // 10^(decimals)
  bool hasPoint = false;
};

bool parseSimpleNumber(std::string_view text, SimpleNumber& number) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')) ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) number.negative = text[at++] == '-';
  size_t digits = 0;
  while (at < text.size() && isDigit(text[at])) {
    if (++digits > 12) return false;
    number.integer = number.integer * 10 + (text[at++] - '0');
  }
  if (digits == 0) return false;
  if (at < text.size() && text[at] == '.') {
    number.hasPoint = true;
    ++at;
    size_t decimals = 0;
    while (at < text.size() && isDigit(text[at])) {
      if (++decimals > 3) return false;
      number.fraction = number.fraction * 10 + (text[at++] - '0');
      number.fractionUnit *= 10;
    }
  }
  return at == text.size();
}

// The whole number nearest to a simple number, ties to even, as a 64-bit
// value (the caller checks the 32-bit range).
int64_t roundedToWhole(const SimpleNumber& number) {
  int64_t magnitude = number.integer;
  const int64_t twice = 2 * number.fraction;
  if (twice > number.fractionUnit || (twice == number.fractionUnit && (magnitude & 1) != 0))
    ++magnitude;
  return number.negative ? -magnitude : magnitude;
}

void checkLong(std::string_view rawText, int error, int32_t value) {
  SimpleNumber number;
  if (rawText.size() > kScannedTextBytes || !parseSimpleNumber(rawText, number)) return;
  const int64_t expected = roundedToWhole(number);
  if (expected < INT32_MIN || expected > INT32_MAX) {
    expect(error == kOverflow, "a whole number out of range did not overflow", rawText);
  } else {
    expect(error == 0, "a simple whole number failed", rawText);
    expect(value == expected, "a simple number read as the wrong whole number", rawText);
  }
}

void checkSingle(std::string_view rawText, int error, float value) {
  if (error == 0) expect(std::isfinite(value), "a real field read as a non-finite value", rawText);
  SimpleNumber number;
  if (rawText.size() > kScannedTextBytes || !parseSimpleNumber(rawText, number)) return;
  expect(error == 0, "a simple real failed", rawText);
  if (!number.hasPoint) {
    // An exact integer below 2^40: double precision holds it, one rounding
    // to single precision.
    const double exact = static_cast<double>(number.integer);
    const float expected = static_cast<float>(number.negative ? -exact : exact);
    expect(value == expected, "a simple integer read as the wrong real", rawText);
    return;
  }
  // With a point the scan may round twice (to 64 bits, then to double), so
  // allow one step of single precision either way of the correctly rounded
  // value.
  const double exact = (static_cast<double>(number.integer) * number.fractionUnit +
                        static_cast<double>(number.fraction)) /
                       static_cast<double>(number.fractionUnit);
  const float nearest = static_cast<float>(number.negative ? -exact : exact);
  expect(value == nearest || value == std::nextafter(nearest, INFINITY) ||
             value == std::nextafter(nearest, -INFINITY),
         "a simple decimal read as a real far from its value", rawText);
}

using test_support::errorOf;

// The texts of a record before its number field, as the tracking file has.
constexpr int kLineTexts = 4;

struct Session {
  FieldReader reader;
  FieldModel model;
  // The stored texts, as a record holds them: string reads take turns, a
  // plain line replaces all four.
  std::string values[kLineTexts];
  int nextValue = 0;
  size_t storageBase = 0;
  explicit Session(std::string_view file) : model(file) {}
};

size_t storedValuesSize(const Session& session) {
  size_t size = 0;
  for (const std::string& value : session.values) size += storedTextSize(value.size());
  return size;
}

// The storage holds the open file's room and the stored texts, no more.
void checkStorage(const Session& session) {
  expect(textStorageInUse() == session.storageBase + kOpenFileBytes + storedValuesSize(session),
         "the text storage does not hold exactly the file and the stored texts");
}

// What a plain line read gave.
enum class PlainLine { kNotTaken, kTaken };

// Reads a plain line and compares it with the model's four string fields
// and number field.
PlainLine performPlainLine(Session& session) {
  std::string_view texts[kLineTexts];
  for (int i = 0; i < kLineTexts; ++i) texts[i] = session.values[i];
  float number = 0.0f;
  int error = 0;
  bool taken = false;
  try {
    taken = readPlainLine(session.reader, texts, number);
  } catch (const RunTimeError& e) {
    error = e.number;
  } catch (...) {
    fail("a plain line threw something other than a RunTimeError");
  }
  if (!taken && error == 0) {
    for (int i = 0; i < kLineTexts; ++i)
      expect(texts[i].data() == session.values[i].data() &&
                 texts[i].size() == session.values[i].size(),
             "a plain line not taken changed a text");
    checkStorage(session);
    return PlainLine::kNotTaken;
  }

  std::string expected[kLineTexts];
  for (std::string& text : expected) {
    const ModelField field = collectModelField(session.model, false);
    expect(!field.pastEnd, "a plain line was taken where the model found no field");
    text = modelStringValue(field.rawText);
  }
  const ModelField numberField = collectModelField(session.model, true);
  expect(!numberField.pastEnd, "a plain line was taken where the model found no number");
  float expectedNumber = 0.0f;
  const int expectedError =
      errorOf([&] { expectedNumber = numberToSingle(scanNumber(numberField.rawText)); });
  // A plain line's number is one the quick path takes, which never raises.
  expect(error == 0, "a plain line raised");
  expect(expectedError == 0, "a plain line was read whose number field raises",
         numberField.rawText);
  expect(std::bit_cast<uint32_t>(number) == std::bit_cast<uint32_t>(expectedNumber),
         "a plain line's number disagrees with the model's field", numberField.rawText);
  checkSingle(numberField.rawText, 0, number);
  // The caller accounts for the texts taken, which must fit.
  size_t room = 0;
  for (const std::string_view text : texts) room += storedTextSize(text.size());
  expect(textStorageFree() + storedValuesSize(session) >= room,
         "a plain line was taken whose texts do not fit");
  replaceTextsThatFit(storedValuesSize(session), room);
  for (int i = 0; i < kLineTexts; ++i) {
    expect(texts[i] == expected[i], "a plain line's text disagrees with the model",
           expected[i]);
    // The texts view the reader's block only until the next read.
    session.values[i] = std::string(texts[i]);
  }
  checkStorage(session);
  return PlainLine::kTaken;
}

// Reads a run of plain lines and compares each line with the model's four
// string fields and number field, its texts replacing the stored ones as
// the record loop's would; returns how many lines the run took.
size_t performPlainLineRun(Session& session) {
  PlainLineRun run;
  if (!startPlainLineRun<kLineTexts>(session.reader, storedValuesSize(session),
                                     session.reader.length, run)) {
    checkStorage(session);
    return 0;
  }
  const size_t taken = takePlainLines<kLineTexts>(run, [&](const RunLine& line, float number,
                                                            QuickForm form) {
    // The line is one readPlainLine would take now: its room is free.
    expect(textStorageFree() >= 2 * (line.ends[kLineTexts] - line.start) + 16,
           "a run took a line without the room a plain line needs");
    size_t room = 0;
    for (int i = 0; i < kLineTexts; ++i) {
      const std::string_view text = runLineText(run, line, static_cast<size_t>(i));
      const ModelField field = collectModelField(session.model, false);
      expect(!field.pastEnd, "a run took a line where the model found no field");
      expect(text == modelStringValue(field.rawText), "a run's text disagrees with the model",
             field.rawText);
      room += storedTextSize(text.size());
    }
    const ModelField numberField = collectModelField(session.model, true);
    expect(!numberField.pastEnd, "a run took a line where the model found no number");
    float expectedNumber = 0.0f;
    const int expectedError =
        errorOf([&] { expectedNumber = numberToSingle(scanNumber(numberField.rawText)); });
    expect(expectedError == 0, "a run took a line whose number field raises",
           numberField.rawText);
    expect(std::bit_cast<uint32_t>(number) == std::bit_cast<uint32_t>(expectedNumber),
           "a run's number disagrees with the model's field", numberField.rawText);
    expect((form == QuickForm::kDigits) ==
               (numberField.rawText.find('.') == std::string::npos),
           "a run's number form disagrees with its text", numberField.rawText);
    replaceTextsThatFit(storedValuesSize(session), room);
    for (int i = 0; i < kLineTexts; ++i)
      session.values[i] = std::string(runLineText(run, line, static_cast<size_t>(i)));
    return true;
  });
  endPlainLineRun(session.reader, run);
  expect(consumedBytes(session.reader) == session.model.position,
         "a run left the reader elsewhere than the model");
  checkStorage(session);
  return taken;
}

// Performs one read on both readers and compares. Returns false when the
// session cannot go on: a 14 leaves the reader inside a field.
bool perform(Session& session, Read read) {
  if (read == kPlainLine) {
    performPlainLine(session);
    return true;
  }
  if (read == kPlainLineRun) {
    performPlainLineRun(session);
    return true;
  }
  std::string& value = session.values[session.nextValue];
  if (read == kString) session.nextValue = (session.nextValue + 1) % kLineTexts;
  const size_t freeBefore = kTextStorageBytes - textStorageInUse();
  const size_t oldValueSize = storedTextSize(value.size());
  const std::string oldValue = value;

  if (read == kEnd) {
    bool atEndResult = false;
    try {
      atEndResult = atEnd(session.reader);
    } catch (const RunTimeError&) {
      fail("the end test raised");
    }
    expect(atEndResult == modelAtEnd(session.model), "the end test disagrees with the model");
    checkStorage(session);
    return true;
  }

  const bool isNumber = read != kString;
  int error = 0;
  int32_t wholeValue = 0;
  float realValue = 0.0f;
  try {
    if (read == kString) readString(session.reader, value);
    if (read == kLong) wholeValue = readLong(session.reader);
    if (read == kSingle) realValue = readSingle(session.reader);
  } catch (const RunTimeError& e) {
    error = e.number;
  } catch (...) {
    fail("a read threw something other than a RunTimeError");
  }
  const ModelField field = collectModelField(session.model, isNumber);
  checkStorage(session);

  if (field.pastEnd) {
    expect(error == kInputPastEndOfFile, "a read past the end did not raise 62");
    return true;
  }
  expect(error != kInputPastEndOfFile, "a read raised 62 where the model found a field",
         field.rawText);

  const size_t rawSize = storedTextSize(field.rawText.size());
  if (error == kOutOfStringSpace) {
    // The raw text is collected while the old value is still held; the new
    // value then replaces the old one while the raw text is held.
    const size_t valueSize = isNumber ? 0 : storedTextSize(modelStringValue(field.rawText).size());
    expect(rawSize > freeBefore || rawSize + valueSize > freeBefore + oldValueSize,
           "14 raised for a field that fits the text storage", field.rawText);
    expect(value == oldValue, "a failed string read changed the stored value");
    return false;
  }
  expect(rawSize <= freeBefore, "a field larger than the free text storage was read",
         field.rawText);

  if (read == kString) {
    expect(error == 0, "a string read raised something other than 62 or 14");
    expect(value == modelStringValue(field.rawText),
           "the string value disagrees with the model", field.rawText);
    return true;
  }
  expect(isOneOf(error, {0, kOverflow, kTypeMismatch}),
         "a number read raised something other than 62, 14, 13 or 6");
  // The model's raw text through the program's own number conversion: a
  // field collected differently shows as a different value or error.
  if (read == kLong) {
    int32_t expected = 0;
    const int expectedError =
        errorOf([&] { expected = numberToLong(scanNumber(field.rawText)); });
    expect(error == expectedError && (error != 0 || wholeValue == expected),
           "the whole number disagrees with the model's field", field.rawText);
    checkLong(field.rawText, error, wholeValue);
  }
  if (read == kSingle) {
    float expected = 0.0f;
    const int expectedError =
        errorOf([&] { expected = numberToSingle(scanNumber(field.rawText)); });
    expect(error == expectedError &&
               (error != 0 || std::bit_cast<uint32_t>(realValue) == std::bit_cast<uint32_t>(expected)),
           "the real disagrees with the model's field", field.rawText);
    checkSingle(field.rawText, error, realValue);
  }
  return true;
}

void fuzzOne(std::string_view input) {
  const unsigned char settings = input.empty() ? 0 : input[0];
  const size_t scriptSize =
      input.size() < 2 ? 0 : std::min<size_t>(static_cast<unsigned char>(input[1]), input.size() - 2);
  const std::string_view script = input.size() < 2 ? std::string_view() : input.substr(2, scriptSize);
  const std::string_view file = input.size() < 2 ? input : input.substr(2 + scriptSize);

  static const MemoryFile memory = createMemoryFile();
  fillMemoryFile(memory, file);

  resetTextStorage();
  const size_t roomLeft = kRoomLeft[(settings >> 3) & 7];
  if (roomLeft != 0) chargeText(kTextStorageBytes - roomLeft - 2);
  const size_t storageBefore = textStorageInUse();

  Session session(file);
  session.storageBase = storageBefore;
  session.reader.blockBytes = kBlockSizes[settings & 7];
  session.reader.usePlainPaths = (settings & 0x40) == 0;
  const bool inRuns = (settings & 0x80) != 0;
  const StructuralPath path = kStructuralPaths[input.size() % 4];
  chooseStructuralPath(canRunStructuralPath(path) ? path : kStructuralPaths[1]);
  try {
    openInput(session.reader, memory.path);
  } catch (const RunTimeError& e) {
    expect(e.number == kOutOfMemory && roomLeft != 0 && roomLeft < kOpenFileBytes,
           "opening the file failed for a reason other than no room for its buffer");
    expect(textStorageInUse() == storageBefore, "a failed open kept text storage");
    expect(openFiles().input == nullptr, "a failed open left the file listed as open");
    return;
  }
  expect(roomLeft == 0 || roomLeft >= kOpenFileBytes, "a file opened without room for its buffer");
  expect(openFiles().input == &session.reader.file, "the open file is not listed");

  bool going = true;
  for (size_t i = 0; going && i < script.size(); ++i)
    going = perform(session, static_cast<Read>(static_cast<unsigned char>(script[i]) % kReads));

  // Records to the end as the tracking file reader reads them, each read
  // consuming at least one byte, so this stops within the file's size.
  constexpr Read kFieldByField[] = {kString, kString, kString, kString, kSingle};
  for (size_t round = 0; going && round <= file.size(); ++round) {
    const bool taken = inRuns ? performPlainLineRun(session) != 0
                              : performPlainLine(session) == PlainLine::kTaken;
    if (!taken) {
      for (Read read : kFieldByField) {
        if (!going) break;
        going = perform(session, read);
      }
    }
    if (going) going = perform(session, kEnd);
    if (session.model.dataEnded || modelAtEnd(session.model)) break;
  }

  // Once the end is met it stays met: every further field raises 62.
  if (going && session.model.dataEnded) {
    perform(session, kEnd);
    perform(session, kString);
    perform(session, kSingle);
  }

  closeInput(session.reader);
  closeInput(session.reader);  // closing a closed reader does nothing
  expect(openFiles().input == nullptr, "a closed file is still listed as open");
  for (const std::string& value : session.values) releaseText(value.size());
  expect(textStorageInUse() == storageBefore,
         "the text storage does not return to its use before the file was opened");
}

}  // namespace
}  // namespace quilmar::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quilmar::fuzzing::fuzzOne(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
