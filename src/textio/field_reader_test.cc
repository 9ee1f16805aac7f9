#include "textio/field_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "textio/file_services.h"
#include "textio/run_time_error.h"
#include "testing/test_support.h"
#include "textio/text_storage.h"

namespace quilmar {
namespace {

using namespace std::string_literals;

using test_support::visible;

class FieldReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { resetTextStorage(); }

  void TearDown() override {
    closeInput(reader_);
    resetTextStorage();
  }

  // Writes `bytes` to a fresh file and opens it.
  void open(std::string_view bytes) {
    closeInput(reader_);
    std::string name = "F";
    name.append(std::to_string(++files_)).append(".TXT");
    openInput(reader_, dir_.write(name, bytes));
  }

  // A string field read into a text that goes away right after.
  std::string readText() {
    std::string value;
    readString(reader_, value);
    releaseText(value.size());
    return value;
  }

  // Runs `reads` on the open reader, one letter per operation: S a string
  // field, L a whole-number field, F a single-precision field, E the end
  // test. The result shows each outcome: [text], <number>, T or F, and an
  // error as #number, after which nothing more is read.
  std::string run(std::string_view reads) {
    std::string shown;
    for (char read : reads) {
      try {
        switch (read) {
          case 'S': {
            const std::string text = visible(readText());
            shown.append("[").append(text).append("]");
            break;
          }
          case 'L': {
            const std::string number = std::to_string(readLong(reader_));
            shown.append("<").append(number).append(">");
            break;
          }
          case 'F': {
            char number[32];
            std::snprintf(number, sizeof number, "%.9g", readSingle(reader_));
            shown.append("<").append(number).append(">");
            break;
          }
          case 'E':
            shown += atEnd(reader_) ? "T" : "F";
            break;
        }
      } catch (const RunTimeError& error) {
        return shown + "#" + std::to_string(error.number);
      }
    }
    return shown;
  }

  std::string readAll(std::string_view bytes, std::string_view reads) {
    open(bytes);
    return run(reads);
  }

  FieldReader reader_;
  test_support::TempDir dir_;
  int files_ = 0;
};

struct FieldCase {
  std::string bytes;
  std::string reads;
  std::string expected;
};

const std::vector<FieldCase>& fieldCases() {
  static const std::vector<FieldCase> cases = {
      // Separators, quoting and the string value.
      {"ALPHA,  beta  ,\"Gamma, Delta\"\r\nNEXT", "SSSSE", "[ALPHA][beta][Gamma, Delta][NEXT]T"},
      {"\"abc\"def,x", "SSS", "[abc][def][x]"},
      {"\"abc\"   ,x", "SSE", "[abc][x]T"},
      {"\"abc\"  \r\nx", "SS", "[abc][x]"},
      {"\"abc", "SE", "[abc]T"},
      {"\"a\"b", "SES", "[a]F[b]"},
      {"  Front  ,\"  Front  \",Front", "SSS", "[Front][  Front  ][Front]"},
      {"   \"  q  \"  ,x", "SS", "[  q  ][x]"},
      {"ab\"cd\",x", "SS", "[ab\"cd\"][x]"},
      {"\t\"ab\"cd,x", "SS", "[ab][x]"},
      // A quote after a leading tab is not read by the quoted rules: the
      // quotes are found in the raw text, which may end in the closing one.
      {"\t\"AB\",x", "SS", "[AB][x]"},
      {"\t\"AB\"\r\nx", "SS", "[AB][x]"},
      {"\"x\r\ny,z\"\r\nw", "SS", "[x\\r\\ny,z][w]"},
      {"\tabc\t,x", "SS", "[abc\\t][x]"},
      {"\tCHESS  ,x", "SS", "[CHESS][x]"},
      {"\t\t CHESS  \r\nx", "SS", "[CHESS][x]"},
      {"\n\tCHESS  ,x", "SS", "[CHESS][x]"},
      {"\"a\"\t\nCHESS  ,x", "SSS", "[a][CHESS][x]"},
      {"a\0b,\"c\0d\""s, "SS", "[ab][cd]"},
      {"a,,b", "SSS", "[a][][b]"},
      {"1,,2", "LLL", "<1><0><2>"},
      {"a b  c ,d", "SS", "[a b  c][d]"},
      // Line ends: a carriage return ends a field, a line feed alone does not.
      {"\r\nX", "SSE", "[][X]T"},
      {"a\rb", "SS", "[a][b]"},
      {"a\r\rb", "SSS", "[a][][b]"},
      {"ab\ncd,x\n", "SSE", "[abcd][x]T"},
      {"\nab", "S", "[ab]"},
      {"12\n34,5", "LL", "<1234><5>"},
      {"ab\n\rcd,x", "SS", "[abcd][x]"},
      {"ab\n\r\rcd", "SS", "[ab][cd]"},
      {"ab\n\n\r\ncd\r\nx", "SS", "[abcd][x]"},
      {"5\r7", "LL", "<5><7>"},
      // Number fields end at a blank too, and know no quoting.
      {"12 34", "LLE", "<12><34>T"},
      {"12  ,34", "LL", "<12><34>"},
      {"12  \r\n34", "LL", "<12><34>"},
      {"12  x", "LS", "<12>[x]"},
      {"abc,\"12\",-7", "LLL", "<0><0><-7>"},
      {"\"1,2\"", "LL", "<0><2>"},
      {"1\t2,x", "LS", "<12>[x]"},
      {"1.5E2,2.5,3.5,-2.5,&H1F,&HFFFF,&O17,&17,3E9", "LLLLLLLLL",
       "<150><2><4><-2><31><-1><15><15>#6"},
      {"12%,40000%", "LL", "<12>#13"},
      {"1.5&", "L", "#13"},
      {"2147483647,-2147483648,2147483648", "LLL", "<2147483647><-2147483648>#6"},
      {"1.5,2.5,-0,1E-46,n/a,3.4028236E38", "FFFFFF", "<1.5><2.5><-0><0><0>#6"},
      // The end of the data.
      {"", "E", "T"},
      {"", "S", "#62"},
      {"", "L", "#62"},
      {"   ", "ES", "F#62"},
      {"abc", "SS", "[abc]#62"},
      {"a,b\r\n", "SSE", "[a][b]T"},
      {"a,b", "SSE", "[a][b]T"},
      {"a,b\r\n\r\n", "SSESS", "[a][b]F[]#62"},
      {"a,b\r\n   ", "SSES", "[a][b]F#62"},
      {"a,b\r\n\n", "SSESS", "[a][b]F[]#62"},
      {"a,\r\n", "SESE", "[a]F[]T"},
      {"a, ", "SES", "[a]F#62"},
      {"a\x1a,b", "SES", "[a]T#62"},
      {"a,b\x1a\r\nc,d", "SSESS", "[a][b]T#62"},
      {"\x1a", "ES", "T#62"},
      {"\"a\x1a\"", "SE", "[a]T"},
      {"12\x1a", "LE", "<12>T"},
      {"12 \x1a", "LE", "<12>T"},
  };
  return cases;
}

TEST_F(FieldReaderTest, ReadsFieldsByTheRules) {
  for (const FieldCase& c : fieldCases())
    EXPECT_EQ(readAll(c.bytes, c.reads), c.expected) << "bytes: " << visible(c.bytes);
}

// The reader takes the file a block at a time: with blocks of a few bytes
// every field, line end and handed-back byte of the cases above straddles a
// block boundary somewhere, and must read as it does inside one block.
TEST_F(FieldReaderTest, BlockBoundariesChangeNothing) {
  for (size_t blockBytes : {1, 2, 3, 5, 8}) {
    reader_.blockBytes = blockBytes;
    for (const FieldCase& c : fieldCases())
      EXPECT_EQ(readAll(c.bytes, c.reads), c.expected)
          << "bytes: " << visible(c.bytes) << ", blocks of " << blockBytes;
  }
}

// consumedBytes is the file offset after what a read took, whatever the
// blocks: after a handed-back byte it stands on that byte, after a line end
// past its line feed, at an end-of-file mark on the mark.
TEST_F(FieldReaderTest, ConsumedBytesIsTheFileOffsetAfterEachRead) {
  const std::string bytes = "ab, cd\r\n12 x,\"q\"  ,7\x1a" "tail";
  for (size_t blockBytes : {1, 2, 3, 64}) {
    reader_.blockBytes = blockBytes;
    open(bytes);
    std::string offsets = std::to_string(consumedBytes(reader_));
    for (char read : std::string("SSLSSL")) {
      if (read == 'S') readText(); else readLong(reader_);
      offsets += ' ';
      offsets += std::to_string(consumedBytes(reader_));
    }
    EXPECT_TRUE(atEnd(reader_));
    EXPECT_EQ(offsets, "0 3 8 11 13 19 20") << "blocks of " << blockBytes;
  }
}

// Each field read by the rules leaves where its text starts, whether it is
// quoted, how it ended and at which byte, and its raw text: the same
// whether it went the one-step way or byte by byte, whatever the blocks.
TEST_F(FieldReaderTest, EachFieldTellsWhereItStoodAndWhyItEnded) {
  const std::string bytes = std::string("  ab,cd\r\n12 x,\"q\"  ,7  \r\n\"r\"s,8 ,e\n\r\n\0f,9\x1a", 42) + "z";
  // One line a field: S or N, then textStart, quoted, end, endAt, raw text.
  const std::string expected =
      "S 2 - comma 4 [ab]\n"
      "S 5 - line end 7 [cd]\n"
      "N 9 - next field 11 [12]\n"
      "S 12 - comma 13 [x]\n"
      "S 14 q comma 19 [\"q]\n"
      "N 20 - line end 23 [7]\n"
      "S 25 q next field 27 [\"r]\n"
      "S 28 - comma 29 [s]\n"
      "N 30 - comma 32 [8]\n"
      "S 33 - comma 39 [ef]\n"
      "N 40 - end of data 41 [9]\n";
  const char* const kEnds[] = {"comma", "line end", "next field", "end of data"};
  for (const bool plainPaths : {true, false}) {
    for (size_t blockBytes : {1, 2, 3, 64}) {
      reader_.blockBytes = blockBytes;
      reader_.usePlainPaths = plainPaths;
      open(bytes);
      std::string shown;
      for (char read : std::string("SSNSSNSSNSN")) {
        if (read == 'S') readText(); else readLong(reader_);
        const FieldBounds& field = reader_.lastField;
        shown += std::string(1, read) + " " + std::to_string(field.textStart) + " " +
                 (field.quoted ? "q " : "- ") + kEnds[static_cast<int>(field.end)] + " " +
                 std::to_string(field.endAt) + " [" + visible(lastFieldText(reader_)) + "]\n";
      }
      EXPECT_TRUE(atEnd(reader_));
      EXPECT_EQ(shown, expected) << "blocks of " << blockBytes << (plainPaths ? "" : ", by the rules");
    }
  }
}

TEST_F(FieldReaderTest, EndOfFileMarkHidesEverythingAfterIt) {
  open("a,b\x1a" "c,d,e\r\n");
  EXPECT_EQ(run("SS"), "[a][b]");
  EXPECT_TRUE(atEnd(reader_));
  EXPECT_EQ(run("S"), "#62");
  EXPECT_TRUE(atEnd(reader_));
  EXPECT_EQ(run("L"), "#62");
}

TEST_F(FieldReaderTest, AtEndConsumesNothing) {
  open(" x");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(atEnd(reader_));
  EXPECT_EQ(run("SE"), "[x]T");
}

TEST_F(FieldReaderTest, AClosedReaderHasNoData) {
  FieldReader never;
  EXPECT_TRUE(atEnd(never));
  closeInput(never);
  open("a,b");
  EXPECT_EQ(run("S"), "[a]");
  closeInput(reader_);
  closeInput(reader_);
  EXPECT_EQ(openFiles().input, nullptr);
  EXPECT_TRUE(atEnd(reader_));
  EXPECT_EQ(run("S"), "#62");
}

TEST_F(FieldReaderTest, OpenFailuresComeFromTheFileServices) {
  uint16_t number = 0;
  try {
    openInput(reader_, dir_.file("MISSING.TXT"));
  } catch (const RunTimeError& error) {
    number = error.number;
  }
  EXPECT_EQ(number, kFileNotFound);
  EXPECT_TRUE(atEnd(reader_));
}

TEST_F(FieldReaderTest, AFailedReadReleasesTheFile) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows refuses to open a directory as a file: there is no read to fail";
#endif
  // A directory opens for reading but refuses the read itself.
  openInput(reader_, dir_.path());
  EXPECT_EQ(run("S"), "#75");
  EXPECT_FALSE(reader_.file.isOpen());
  EXPECT_EQ(openFiles().input, nullptr);
}

// The text storage: a field counts while it is collected, a string's value
// is a stored text, and a raw text is given back once its value is taken.
TEST_F(FieldReaderTest, StringValuesAreStoredTextsAndRawTextsAreGivenBack) {
  open("abc,\"de\"  ,12345,xyz");
  const size_t openFile = textStorageInUse();
  std::string value;
  readString(reader_, value);
  EXPECT_EQ(textStorageInUse(), openFile + storedTextSize(3));
  readString(reader_, value);
  EXPECT_EQ(value, "de");
  EXPECT_EQ(textStorageInUse(), openFile + storedTextSize(2));
  EXPECT_EQ(readLong(reader_), 12345);
  EXPECT_EQ(textStorageInUse(), openFile + storedTextSize(2));
  readString(reader_, value);
  EXPECT_EQ(textStorageInUse(), openFile + storedTextSize(3));
  releaseText(value.size());
  closeInput(reader_);
  EXPECT_EQ(textStorageInUse(), 0u);
}

TEST_F(FieldReaderTest, AFieldLongerThanTheStorageRaises14WithoutGrowing) {
  // Two megabytes in one field, of every kind: the raw text stops growing
  // at what fits, about 44 KB, and the read fails there.
  const std::string huge(2 << 20, 'x');
  for (const std::string& bytes : {huge, "\"" + huge + "\"", std::string(2 << 20, '7')}) {
    open(bytes + ",next");
    EXPECT_EQ(run(bytes[0] == '7' ? "L" : "S"), "#14");
    EXPECT_LE(reader_.rawCopy.capacity(), 2 * kTextStorageBytes);
  }
}

TEST_F(FieldReaderTest, AStringNeedsRoomForItsRawTextAndItsValueTogether) {
  const std::string field(1000, 'n');
  open(field + "," + field);
  const size_t free = kTextStorageBytes - textStorageInUse();
  ASSERT_EQ(free % 2, 0u);
  // Leaves room for one 1000-byte text (1002 bytes) but not for two: the
  // raw text is collected, its value does not fit beside it.
  const size_t roomForOne = storedTextSize(1000) + 100;
  chargeText(free - roomForOne - 2);
  EXPECT_EQ(run("S"), "#14");
  releaseText(free - roomForOne - 2);
  // Exactly the room for both: the same field reads.
  const size_t roomForBoth = 2 * storedTextSize(1000);
  chargeText(free - roomForBoth - 2);
  EXPECT_EQ(run("S"), "[" + field + "]");
}

TEST_F(FieldReaderTest, AFieldMayTakeEveryByteThatFits) {
  open("");
  const size_t longest = longestTextThatFits();
  ASSERT_GT(longest, 40000u);
  open(std::string(longest - 1, '0') + "7," + std::string(longest + 1, '0'));
  // Only the first 255 bytes of a number are scanned: all zeros.
  EXPECT_EQ(run("LL"), "<0>#14");
}

TEST_F(FieldReaderTest, ManyRecordsAcrossManyBlocks) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i)
    bytes += "2024-01-" + std::to_string(i % 28) + ",S,DOOR " + std::to_string(i % 37) +
             "  ,\"F\"," + std::to_string(i % 1000) + (i % 3 == 0 ? ".5" : "") + "\r\n";
  open(bytes);
  int i = 0;
  std::string date, second, door, fourth;
  for (; !atEnd(reader_); ++i) {
    readString(reader_, date);
    readString(reader_, second);
    readString(reader_, door);
    readString(reader_, fourth);
    const float minutes = readSingle(reader_);
    ASSERT_EQ(date, "2024-01-" + std::to_string(i % 28));
    ASSERT_EQ(door, "DOOR " + std::to_string(i % 37));
    ASSERT_EQ(fourth, "F");
    ASSERT_EQ(minutes, static_cast<float>(i % 1000) + (i % 3 == 0 ? 0.5f : 0.0f));
  }
  EXPECT_EQ(i, 100000);
}

}  // namespace
}  // namespace quilmar
