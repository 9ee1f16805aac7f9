#include "driver.h"

#include <gtest/gtest.h>

#include <string>

#include "textio/console.h"
#include "textio/text_storage.h"

namespace quilmar {
namespace {

// One word alone: the storage holds the row colour, the tail's copy and the
// word, so the longest word that still gets the usage text leaves exactly
// the colour's room. One byte more and the colour, charged first, is what
// no longer fits.
TEST(RunProgram, ChargesTheRowColourBeforeTheCommandLine) {
  const size_t colourRoom = storedTextSize(4);  // "@X09"
  size_t longest = 0;
  while (2 * storedTextSize(longest + 1) + colourRoom <= kTextStorageBytes) ++longest;
  struct Case {
    size_t length;
    int status;
    std::string consoleStart;
  };
  const Case cases[] = {
      {longest, 0, "Quilmar Report\r\n"},
      {longest + 1, kOutOfStringSpace, "\r\nOut of string space in module QUILMAR "},
  };
  for (const Case& c : cases) {
    std::string console;
    captureConsole(&console);
    const int status = runProgram(std::string(c.length, 'W'));
    captureConsole(nullptr);
    EXPECT_EQ(status, c.status) << c.length;
    EXPECT_TRUE(console.starts_with(c.consoleStart)) << c.length << ": " << console;
  }
}

}  // namespace
}  // namespace quilmar
