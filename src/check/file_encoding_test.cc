#include "check/file_encoding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace quilmar {
namespace {

using namespace std::string_literals;

std::string boardFile(const std::string& name) {
  std::ifstream in(std::string(QUILMAR_FIXTURES) + "/check/boards/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// "text" as UTF-16 of the Latin characters it holds.
std::string utf16(std::string_view text, bool bigEndian) {
  std::string bytes;
  for (const char c : text) bytes += bigEndian ? "\0"s + c : c + "\0"s;
  return bytes;
}

TEST(FileEncodingTest, TheBoardsFilesAsNotepadAndSpreadsheetsSaveThem) {
  const struct {
    const char* file;
    TextEncoding encoding;
    size_t markBytes;
  } cases[] = {
      {"utf16le_bom.trk", TextEncoding::kUtf16LittleEndian, 2},
      {"utf16le.trk", TextEncoding::kUtf16LittleEndian, 0},
      {"utf16be_bom.trk", TextEncoding::kUtf16BigEndian, 2},
      {"utf16be.trk", TextEncoding::kUtf16BigEndian, 0},
      {"utf8_bom.trk", TextEncoding::kUtf8, 3},
      {"utf8_bom_quoted.trk", TextEncoding::kUtf8, 3},
      {"clean.trk", TextEncoding::kBytes, 0},
      {"nul_padding.trk", TextEncoding::kBytes, 0},
      {"nul_second_field.trk", TextEncoding::kBytes, 0},
      {"semicolons.trk", TextEncoding::kBytes, 0},
  };
  for (const auto& c : cases) {
    const FileEncoding found = fileEncoding(boardFile(c.file));
    EXPECT_EQ(found.encoding, c.encoding) << c.file;
    EXPECT_EQ(found.markBytes, c.markBytes) << c.file;
  }
}

TEST(FileEncodingTest, UnmarkedUtf16ShowsInItsPairs) {
  const std::string record = "01-01-26,08:00,CHESS,Kate Moss,26\r\n";
  const struct {
    std::string start;
    TextEncoding encoding;
  } cases[] = {
      {utf16(record, false), TextEncoding::kUtf16LittleEndian},
      {utf16(record, true), TextEncoding::kUtf16BigEndian},
      // Four pairs are enough, three are not.
      {utf16("1,2,", false), TextEncoding::kUtf16LittleEndian},
      {utf16("1,2", false), TextEncoding::kBytes},
      // A character past U+00FF among them (here U+4E2D) leaves nine in
      // ten; a second one in so few pairs does not.
      {utf16("01-01-26,", false) + "\x2D\x4E", TextEncoding::kUtf16LittleEndian},
      {utf16("01-01-26", false) + "\x2D\x4E\x2D\x4E", TextEncoding::kBytes},
      // Pairs that are both NUL are padding, and count for neither side.
      {utf16("CHESS", false) + std::string(400, '\0'), TextEncoding::kUtf16LittleEndian},
      {std::string(512, '\0'), TextEncoding::kBytes},
      // NULs in a text of bytes, on either side.
      {"01-01-26,08:\0" "00,CH\0ESS,Kate Moss,26\r\n"s, TextEncoding::kBytes},
      // Pairs past the sample are not looked at.
      {std::string(kEncodingSampleBytes, 'x') + utf16(record, false), TextEncoding::kBytes},
      {"", TextEncoding::kBytes},
  };
  for (const auto& c : cases) {
    const FileEncoding found = fileEncoding(c.start);
    EXPECT_EQ(found.encoding, c.encoding) << c.start.size();
    EXPECT_EQ(found.markBytes, 0u);
  }
}

TEST(FileEncodingTest, TheMarkDecidesAndNamesTheConversion) {
  EXPECT_EQ(fileEncoding("\xFF\xFE").encoding, TextEncoding::kUtf16LittleEndian);
  EXPECT_EQ(fileEncoding("\xFE\xFF" "CHESS").encoding, TextEncoding::kUtf16BigEndian);
  EXPECT_EQ(fileEncoding("\xEF\xBB").encoding, TextEncoding::kBytes);
  EXPECT_EQ(iconvSourceName({TextEncoding::kUtf16LittleEndian, 2}), "UTF-16");
  EXPECT_EQ(iconvSourceName({TextEncoding::kUtf16BigEndian, 2}), "UTF-16");
  EXPECT_EQ(iconvSourceName({TextEncoding::kUtf16LittleEndian, 0}), "UTF-16LE");
  EXPECT_EQ(iconvSourceName({TextEncoding::kUtf16BigEndian, 0}), "UTF-16BE");
}

}  // namespace
}  // namespace quilmar
