/*
 * Runs single lines through the split at commas outside quotes, with and without a line end. One
 * table checks the fault found and its place, the other the text of the first field alone.
 */
#include "check/line_shape.h"

#include <gtest/gtest.h>

#include <string>

namespace quilmar {
namespace {

TEST(LineShapeTest, FindsTheFieldThatHoldsTheCommaTooMany) {
  const struct {
    std::string line;
    LineShape::Fault fault;
    // Counted from 0, so 5 is the sixth field; blank and short lines leave it at 0.
    int field;
    // A field split by its own comma comes back whole, "38,5" because both sides are numbers.
    std::string text;
    // In the LEGEND row the door starts at byte 15 and its comma is at 21. Minutes of nothing but
    // blanks have no first byte, so the place is right after the comma, 31.
    size_t column;
  } cases[] = {
      {"12-01-26,08:27,CHESS,Kate Moss,26\r\n", LineShape::kNone, 4, "26", 31},
      {"   \r\n", LineShape::kBlank, 0, "", 0},
      {"12-01-26,10:40,LEGEND, THE,Ann Ward,31", LineShape::kCommaInField, 2, "LEGEND, THE", 21},
      {"12-01-26,10:40,CHESS,Ward, Ann,31", LineShape::kCommaInField, 3, "Ward, Ann", 25},
      {"12-01-26,10:40,CHESS,Ann Ward,38,5", LineShape::kCommaInField, 4, "38,5", 32},
      {"12-01-26,09:08,TRIVIA,Rita Bell,38,extra", LineShape::kExtraField, 5, "extra", 34},
      // Quotes keep a comma in its field.
      {"12-01-26,10:40,\"LEGEND, THE\",Ann Ward,31", LineShape::kNone, 4, "31", 38},
      {"12-01-26,08:27,CHESS,Kate Moss", LineShape::kFewFields, 0, "", 30},
      {"12-01-26,08:27,CHESS,Kate Moss,\"26\"", LineShape::kMinutesQuoted, 4, "\"26\"", 31},
      {"12-01-26,08:27,CHESS,Kate Moss,  ", LineShape::kMinutesEmpty, 4, "", 31},
      {"12-01-26,08:27,CHESS,Kate Moss, n/a", LineShape::kMinutesNoNumber, 4, "n/a", 32},
  };
  for (const auto& c : cases) {
    const LineShape shape = lineShape(c.line);
    EXPECT_EQ(shape.fault, c.fault) << c.line;
    EXPECT_EQ(shape.field, c.field) << c.line;
    EXPECT_EQ(shape.text, c.text) << c.line;
    EXPECT_EQ(shape.column, c.column) << c.line;
  }
}

// The field a text starts, as its owner wrote it: minutes that quilmar
// ends at a blank, told as written.
TEST(LineShapeTest, TheFirstFieldIsTheOwners) {
  const struct {
    std::string text;
    // Quotes stay in the result, and text after the closing one still belongs to the field.
    std::string field;
  } cases[] = {
      {"12 min\r\n12-01-26,08:27", "12 min"},   {"  26  ,x", "26"},
      {"Sam Ward,12\r\n", "Sam Ward"},         {"\" BBS\",Sam Ward,12", "\" BBS\""},
      {"\"a, b\" c,d", "\"a, b\" c"},          {"12\n5,6", "12"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(firstField(c.text), c.field) << c.text;
}

}  // namespace
}  // namespace quilmar
