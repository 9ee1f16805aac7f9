#include "check/minutes_text.h"

#include <gtest/gtest.h>

#include <string>

#include "textio/number_scan.h"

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

// The minutes of a plain line are a number the quick path takes, which
// reads as a number as written: the check has nothing to tell of them. Every
// text of up to four bytes from digits, points, signs and the bytes around
// them that the quick path takes is a whole or a decimal form.
TEST(MinutesTextTest, WhatThePlainLineTakesReadsAsANumber) {
  const std::string alphabet = "019.-+e \"x";
  int taken = 0;
  for (size_t length = 1; length <= 4; ++length) {
    std::string text(length, '0');
    size_t count = 1;
    for (size_t i = 0; i < length; ++i) count *= alphabet.size();
    for (size_t n = 0; n < count; ++n) {
      size_t rest = n;
      for (size_t i = 0; i < length; ++i, rest /= alphabet.size())
        text[i] = alphabet[rest % alphabet.size()];
      unsigned char bytes[kQuickTextBytes] = {};
      text.copy(reinterpret_cast<char*>(bytes), length);
      float value;
      if (!quickNumber(bytes, length, value)) continue;
      ++taken;
      const MinutesForm form = minutesForm(text);
      EXPECT_TRUE(form == MinutesForm::kWhole || form == MinutesForm::kDecimal) << text;
    }
  }
  EXPECT_GT(taken, 200);
}

}  // namespace
}  // namespace quilmar
