/*
 * Checks table by table which texts read as a colour code and how many bytes at a text's end are
 * held back for the next block.
 */
#include "view/colour_code.h"

#include <gtest/gtest.h>

#include <string>

namespace quilmar::view {
namespace {

TEST(ColourCode, ReadsBackgroundThenForeground) {
  struct Case {
    const char* text;
    std::optional<ColourCode> code;
  };
  // The bytes '/', ':', '`' and '@' lie directly beside the ranges of digits and letters, so a
  // bound that is off by one would accept them.
  const Case cases[] = {
      {"@X0D", ColourCode{0, 13}},
      {"@X0B rest", ColourCode{0, 11}},
      {"@XF0", ColourCode{15, 0}},
      {"@X9a", ColourCode{9, 10}},
      {"@Xe7", ColourCode{14, 7}},
      {"@X0G", std::nullopt},
      {"@XG0", std::nullopt},
      {"@x0D", std::nullopt},
      {"#X0D", std::nullopt},
      {"@X0", std::nullopt},
      {"@X", std::nullopt},
      {"", std::nullopt},
      {" @X0D", std::nullopt},
      {"@X/0", std::nullopt},
      {"@X:0", std::nullopt},
      {"@X`0", std::nullopt},
      {"@X@0", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(colourCodeAt(c.text), c.code) << c.text;
}

TEST(ColourCode, HoldsBackOnlyWhatTheNextBytesCanComplete) {
  struct Case {
    const char* text;
    std::size_t held;
  };
  // "@X0D@X" holds 2, as only the tail counts, while a complete "@X0D" holds nothing.
  const Case cases[] = {
      {"", 0},          {"abc", 0},       {"a@", 1},       {"a@X", 2},
      {"a@X0", 3},      {"@X0D", 0},      {"@X0G", 0},     {"a@Y", 0},
      {"@X@", 1},       {"@X0@", 1},      {"@Xf", 3},      {"X0D", 0},
      {"@@", 1},        {"@X0D@X", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(unfinishedCodeLength(c.text), c.held) << c.text;
}

}  // namespace
}  // namespace quilmar::view
