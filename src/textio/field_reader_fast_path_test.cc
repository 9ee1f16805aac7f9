// The fast paths of the field reader (plain lines in one step, common
// fields in one step) held against the rules byte by byte: the same files
// read both ways, in blocks of many sizes and with little or much room in
// the text storage, must give the same field values, the same reader
// state after every record, and the same error at the same field.
#include "textio/field_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <dirent.h>
#include <random>
#include <string>
#include <vector>

#include "textio/plain_line.h"
#include "textio/run_time_error.h"
#include "testing/generated_tracking_files.h"
#include "testing/test_support.h"
#include "textio/text_storage.h"

namespace quilmar {
namespace {

using namespace std::string_literals;

// The texts of a record before its number field, as the tracking file has.
constexpr int kLineTexts = 4;

using test_support::visible;

// How one reading goes.
struct Reading {
  size_t blockBytes;
  bool usePlainPaths;
  // Bytes left free in the text storage once the file is open; 0 leaves
  // the storage as a run starts.
  size_t roomLeft;
};

class FastPathTest : public ::testing::Test {
 protected:
  void TearDown() override { resetTextStorage(); }

  std::string path() const { return dir_.file("TRACK.TRK"); }

  void write(std::string_view bytes) { dir_.write("TRACK.TRK", bytes); }

  // Reads the file as the tracking reader does: the first record's minutes
  // as a whole number, then records of four texts and single-precision
  // minutes, each first offered to readPlainLine, with the end test after
  // each. Returns everything that can be seen: every value, where the
  // reader stands and what the text storage holds after every record, and
  // the error that ended the reading with the record and field it came
  // from.
  std::string transcript(const Reading& how) {
    resetTextStorage();
    FieldReader reader;
    reader.blockBytes = how.blockBytes;
    reader.usePlainPaths = how.usePlainPaths;
    if (how.roomLeft != 0) chargeText(kTextStorageBytes - kOpenFileBytes - how.roomLeft - 2);
    openInput(reader, path());

    // The texts of a record, with the room they take together.
    std::string_view texts[kLineTexts];
    size_t room = 0;
    auto roomOf = [&] {
      size_t sum = 0;
      for (const std::string_view text : texts) sum += storedTextSize(text.size());
      return sum;
    };
    std::string spelledOut[kLineTexts];
    std::string shown;
    int record = 0;
    int field = 0;
    auto showState = [&] {
      shown += " @" + std::to_string(reader.position) + "/" + std::to_string(reader.length) +
               (reader.dataEnded ? "E" : "") + " use " + std::to_string(textStorageInUse());
    };
    try {
      for (;; ++record) {
        field = 0;
        float minutes = 0;
        bool plain = false;
        if (record > 0) {
          // Only the number can fail in a plain line, once its texts are
          // taken: such a failure belongs to the number field.
          field = kLineTexts;
          plain = readPlainLine(reader, texts, minutes);
          field = 0;
          if (plain) {
            plainLines_ += 1;
            // The caller's accounting for the texts taken, which must fit.
            EXPECT_GE(textStorageFree() + room, roomOf());
            replaceTextsThatFit(room, roomOf());
            room = roomOf();
          }
        }
        if (!plain) {
          for (field = 0; field < kLineTexts; ++field) {
            readString(reader, spelledOut[field], texts[field].size());
            texts[field] = spelledOut[field];
          }
          room = roomOf();
        }
        field = kLineTexts;
        std::string number;
        if (record == 0) {
          number = std::to_string(readLong(reader));
        } else {
          if (!plain) minutes = readSingle(reader);
          char bits[16];
          std::snprintf(bits, sizeof bits, "%08X", std::bit_cast<uint32_t>(minutes));
          number = bits;
        }
        shown += "\n" + std::to_string(record) + ":";
        for (const std::string_view text : texts) shown += " [" + visible(text) + "]";
        shown += " <" + number + ">";
        shown += " room " + std::to_string(room);
        showState();
        if (record > 0 && atEnd(reader)) break;
      }
      shown += "\nend";
    } catch (const RunTimeError& error) {
      shown += "\n#" + std::to_string(error.number) + " at " + std::to_string(record) + "." +
               std::to_string(field);
      showState();
    }
    closeInput(reader);
    return shown;
  }

  // Reads `bytes` with and without the fast paths in every way given and
  // requires the same transcript.
  void expectSameBothWays(std::string_view bytes, const std::vector<size_t>& blockSizes,
                          const std::vector<size_t>& roomsLeft) {
    write(bytes);
    for (size_t blockBytes : blockSizes) {
      for (size_t roomLeft : roomsLeft) {
        const std::string byTheRules = transcript({blockBytes, false, roomLeft});
        const std::string fast = transcript({blockBytes, true, roomLeft});
        ASSERT_EQ(fast, byTheRules) << "blocks of " << blockBytes << ", room left " << roomLeft
                                    << ", file [" << visible(bytes.substr(0, 2000)) << "]";
      }
    }
  }

  test_support::TempDir dir_;
  long plainLines_ = 0;
};

// --- generated files -----------------------------------------------------

// Field texts, most of them plain, the others each with a byte or a shape
// that has a rule of its own.
std::string textField(std::mt19937& random) {
  static const std::vector<std::string> kTexts = {
      "TRIVIA", "CHESS", "Sam Ruiz", "01-02-26", "00:02:09", "MAIL 2", "x", "", "STARSHIP 10",
      "  lead", "trail  ", "   ", " both ", "in  side", "\"quoted, text\"", "\"open", "ab\"cd",
      "\"a\"b", "\tTab", "tab\t", "a\0b"s, "\0"s, "line\nfeed", "\nx", "x\n", "\xff\x80\xe9",
      "\"q\"  ", "x\r", "a\"", "!bang", "#%&", "\"\"",
  };
  const unsigned pick = random() % 100;
  if (pick < 88) return kTexts[random() % 9];
  if (pick < 91) return std::string(50 + random() % 150, static_cast<char>('a' + random() % 26));
  if (pick < 92) return std::string(3000 + random() % 3000, 'L');
  return kTexts[random() % kTexts.size()];
}

std::string numberField(std::mt19937& random) {
  static const std::vector<std::string> kNumbers = {
      "7", "34", "12.5", "59", "0", "1234567", "12345678", "123456789", "0.5", ".5", "5.",
      "007", "1.2.3", "1e5", "1.5E-3", "2D2", "3E39", "-7", "+3", "-2.5", "&H1F", "&HFFFF",
      "&O17", "&17", "&HFFFF&", "12%", "40000%", "1.5&", "12#", "12!", "n/a", "12 34", " 12",
      "12 ", "  ", "", "2147483647", "2147483648", "-2147483648", "99999999999999999999",
      "1.0000001", "16777217", "0.1", "9999999.5", "1234.567", "1\t2", "\"5\"", "5\0"s,
      "340282356779733661637539395458142568448", "1E-46", "00000000000000000000001",
  };
  const unsigned pick = random() % 100;
  if (pick < 80) return std::to_string(1 + random() % 60);
  if (pick < 88) return std::to_string(1 + random() % 60) + "." + std::to_string(random() % 10);
  if (pick < 89) return std::string(300, '1');
  return kNumbers[random() % kNumbers.size()];
}

std::string lineEnd(std::mt19937& random) {
  const unsigned pick = random() % 100;
  if (pick < 90) return "\r\n";
  if (pick < 89) return "\r";
  if (pick < 92) return "\n";
  if (pick < 94) return "\r\r\n";
  if (pick < 96) return "  \r\n";
  if (pick < 97) return ",";
  if (pick < 98) return "\r\n\n";
  return "";
}

// A tracking file of a few records, with rule bytes sprinkled in: a
// separator with a blank after it, a missing or extra field, the
// end-of-file mark now and then.
std::string trackingFile(std::mt19937& random) {
  std::string bytes;
  const int records = 2 + static_cast<int>(random() % 40);
  for (int r = 0; r < records; ++r) {
    int fields = 5;
    const unsigned shape = random() % 100;
    if (shape == 0) fields = 4;
    if (shape == 1) fields = 6;
    for (int f = 0; f < fields; ++f) {
      if (f > 0) bytes += random() % 40 == 0 ? ", " : ",";
      bytes += f == 4 ? numberField(random) : textField(random);
    }
    bytes += lineEnd(random);
    if (random() % 300 == 0) bytes += '\x1a';
  }
  // Most files end as a tracking file should; some end anywhere.
  if (random() % 10 == 0) bytes.resize(random() % (bytes.size() + 1));
  return bytes;
}

TEST_F(FastPathTest, GeneratedFilesReadTheSameBothWays) {
  std::mt19937 random(20240611);
  for (int file = 0; file < 250; ++file) {
    const std::string bytes = trackingFile(random);
    const size_t roomLeft = file % 4 == 0 ? 40 + random() % 400 : 0;
    expectSameBothWays(bytes, {1, 3, 64, 100, 4096, FieldReader::kBlockBytes}, {0, roomLeft});
    if (HasFatalFailure()) return;
  }
  // The fast way was taken: most lines are plain.
  EXPECT_GT(plainLines_, 8000);
}

// The usual records alone, many to a block and across block boundaries,
// some with the storage nearly full, so that the fast way is taken line
// after line and left again at every boundary.
TEST_F(FastPathTest, PlainRecordsAcrossBlockBoundaries) {
  std::mt19937 random(7);
  std::string bytes;
  for (int r = 0; r < 3000; ++r) {
    bytes += '0';
    bytes += std::to_string(1 + r % 9) + "-01-26,00:" + std::to_string(r % 60) + ",";
    bytes += std::string(1 + random() % 12, static_cast<char>('A' + r % 26)) + ",User " +
             std::to_string(r) + ",";
    bytes += r % 7 == 0 ? std::to_string(r % 100) + ".25" : std::to_string(r % 1000);
    bytes += "\r\n";
  }
  expectSameBothWays(bytes, {1, 2, 7, 63, 64, 65, 127, 1000, 4096, FieldReader::kBlockBytes},
                     {0, 150, 4000});
}

// Each shape that has a rule of its own, in the middle of usual lines: the
// fast way must leave exactly that line to the rules and take up the next.
TEST_F(FastPathTest, RuleBytesAmongPlainLines) {
  const std::string plain = "01-01-26,00:02:09,TRIVIA,Sam Ruiz,7\r\n";
  for (const std::string& odd : test_support::linesWithRulesOfTheirOwn()) {
    std::string bytes;
    for (int i = 0; i < 5; ++i) bytes += plain;
    bytes += odd;
    for (int i = 0; i < 5; ++i) bytes += plain;
    expectSameBothWays(bytes, {1, 5, 64, FieldReader::kBlockBytes}, {0});
    if (HasFatalFailure()) return;
  }
}

// The text storage full enough that a line's texts no longer fit: the fast
// way must step aside, so that error 14 comes at the same field as by the
// rules.
TEST_F(FastPathTest, OutOfStringSpaceAtTheSameField) {
  std::string bytes;
  for (int r = 0; r < 200; ++r)
    bytes += "01-01-26,00:02:09," + std::string(static_cast<size_t>(r % 50), 'D') + ",User," +
             std::to_string(r) + "\r\n";
  std::vector<size_t> rooms;
  for (size_t room = 20; room < 400; room += 7) rooms.push_back(room);
  expectSameBothWays(bytes, {64, FieldReader::kBlockBytes}, rooms);
}

// --- the files the program's own tests use -------------------------------

TEST_F(FastPathTest, FixturesReadTheSameBothWays) {
  const std::string directory = std::string(QUILMAR_FIXTURES) + "/report";
  DIR* dir = ::opendir(directory.c_str());
  ASSERT_NE(dir, nullptr);
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() > 4 && name.ends_with(".trk")) names.push_back(name);
  }
  ::closedir(dir);
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    std::FILE* in = std::fopen((directory + "/" + name).c_str(), "rb");
    ASSERT_NE(in, nullptr);
    std::string bytes;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, got);
    std::fclose(in);
    SCOPED_TRACE(name);
    expectSameBothWays(bytes, {1, 64, FieldReader::kBlockBytes}, {0});
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace quilmar
