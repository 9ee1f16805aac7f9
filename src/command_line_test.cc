#include "command_line.h"

#include <gtest/gtest.h>

#include "textio/text_storage.h"

namespace quilmar {
namespace {

struct SplitCase {
  std::string tail;
  int16_t count;
  std::string word1, word2;
};

TEST(SplitCommandLine, NormalisesAndSplitsLikeTheProgramDoes) {
  const SplitCase cases[] = {
      {"", 0, "", ""},
      {" \t  \t", 0, "", ""},
      {"in.txt", 1, "IN.TXT", ""},
      {"in.txt out.txt extra", 2, "IN.TXT", "OUT.TXT"},
      {"  a\t\tb   ", 2, "A", "B"},
      {"\tin out", 2, "IN", "OUT"},                  // a leading tab still separates
      {"\"my file\" out", 2, "\"MY", "FILE\""},       // quotes are ordinary bytes
      {"caf\xe9.log r\xfc", 2, "CAF\xe9.LOG", "R\xfc"},  // 0x80-0xFF unchanged
      {"a,b;c out", 2, "A,B;C", "OUT"},
      {"in\rout more", 1, "IN", ""},                 // cut at the first CR
      {std::string("in\0out x", 8), 1, "IN", ""},    // cut at the first NUL
      {"in outward\tthird", 2, "IN", "OUTWARD"},     // word 2 collected to its end
  };
  for (const SplitCase& c : cases) {
    resetTextStorage();
    const CommandWords words = splitCommandLine(c.tail, MaxArgs);
    EXPECT_EQ(words.count, c.count) << c.tail;
    EXPECT_EQ(words.word[0].text, c.word1) << c.tail;
    EXPECT_EQ(words.word[1].text, c.word2) << c.tail;
  }
}

TEST(SplitCommandLine, KeepsTheUsersSpellingBesideTheCapitals) {
  resetTextStorage();
  const CommandWords words = splitCommandLine("  Door.Log\treport.TXT", MaxArgs);
  ASSERT_EQ(words.count, 2);
  EXPECT_EQ(words.word[0].typed, "Door.Log");
  EXPECT_EQ(words.word[0].text, "DOOR.LOG");
  EXPECT_EQ(words.word[1].typed, "report.TXT");
}

TEST(SplitCommandLine, StoresTheTailAndTheWords) {
  resetTextStorage();
  splitCommandLine(" ab cde", MaxArgs);
  // "AB CDE" (6 bytes: 8), "AB" (4), "CDE" (6).
  EXPECT_EQ(textStorageInUse(), 18u);
}

}  // namespace
}  // namespace quilmar
