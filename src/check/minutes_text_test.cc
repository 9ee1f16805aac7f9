#include "check/minutes_text.h"

#include <gtest/gtest.h>

namespace quilmar {
namespace {

TEST(MinutesTextTest, TellsTheFormsApart) {
  const struct {
    std::string_view text;
    MinutesForm form;
  } cases[] = {
      {"23", MinutesForm::kWhole},       {"-7", MinutesForm::kWhole},
      {"+0", MinutesForm::kWhole},       {"2.5", MinutesForm::kDecimal},
      {".5", MinutesForm::kDecimal},     {"12.", MinutesForm::kDecimal},
      {"", MinutesForm::kEmpty},         {"\"23\"", MinutesForm::kQuoted},
      {"n/a", MinutesForm::kNoNumber},   {"12min", MinutesForm::kNoNumber},
      {"1E2", MinutesForm::kNoNumber},   {"1.2.3", MinutesForm::kNoNumber},
      {"-", MinutesForm::kNoNumber},     {".", MinutesForm::kNoNumber},
      {"&H10", MinutesForm::kNoNumber},  {"1-2", MinutesForm::kNoNumber},
  };
  for (const auto& c : cases) EXPECT_EQ(minutesForm(c.text), c.form) << c.text;
}

}  // namespace
}  // namespace quilmar
