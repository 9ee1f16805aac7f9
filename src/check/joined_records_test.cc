/*
 * Checks where a minutes field is split before a date that follows it directly, and which fields
 * are left whole.
 */
#include "check/joined_records.h"

#include <gtest/gtest.h>

namespace quilmar {
namespace {

TEST(JoinedRecordsTest, TheNextDateRightAfterTheMinutes) {
  constexpr size_t kNone = std::string_view::npos;
  const struct {
    // The date lends only its form, so its digits need not match: "1201-01-26" splits at 2 against
    // "12-31-25" as well.
    std::string_view minutes, date;
    // Equals the length of the minutes: 3 for "2.5".
    size_t start;
  } cases[] = {
      {"12\"01-01-26\"", "\"01-01-26\"", 2},
      {"12\"01-01-26\"", "01-01-26", 2},
      {"1201-01-26", "01-01-26", 2},
      {"1201-01-26", "\"12-31-25\"", 2},
      {"2.501/02/2026", "12/31/2025", 3},
      {"-401-01-26", "01-01-26", 2},
      // Minutes alone, or a date alone, or bytes before it that are no
      // number.
      {"12", "01-01-26", kNone},
      {"01-01-26", "01-01-26", kNone},
      {"n/a01-01-26", "01-01-26", kNone},
      {"12\"01-01-26", "01-01-26", kNone},
      {"1201-01-2", "01-01-26", kNone},
      {"12x1-01-26", "01-01-26", kNone},
      {"1201-01-26", "", kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(joinedRecordStart(c.minutes, c.date), c.start) << c.minutes;
}

}  // namespace
}  // namespace quilmar
