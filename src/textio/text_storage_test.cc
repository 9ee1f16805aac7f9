#include "textio/text_storage.h"

#include <gtest/gtest.h>

#include "textio/run_time_error.h"

namespace quilmar {
namespace {

TEST(TextStorage, TextsTakeTheirLengthPlusTwoRoundedUpToEven) {
  EXPECT_EQ(storedTextSize(0), 0u);
  EXPECT_EQ(storedTextSize(1), 4u);
  EXPECT_EQ(storedTextSize(2), 4u);
  EXPECT_EQ(storedTextSize(3), 6u);
  EXPECT_EQ(storedTextSize(13), 16u);
}

TEST(TextStorage, RefusesTheFirstTextThatDoesNotFit) {
  resetTextStorage();
  const size_t longest = longestTextThatFits();
  EXPECT_EQ(storedTextSize(longest), kTextStorageBytes);  // 44938 is even
  chargeText(longest);
  try {
    chargeText(1);
    FAIL() << "a text beyond the storage was accepted";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number, kOutOfStringSpace);
  }
  releaseText(longest);
  EXPECT_EQ(textStorageInUse(), 0u);
}

TEST(TextStorage, EmptyTextsAlwaysFit) {
  resetTextStorage();
  chargeText(longestTextThatFits());
  chargeText(0);
  replaceText(0, 0);
  EXPECT_EQ(longestTextThatFits(), 0u);
}

TEST(TextStorage, ReplacingFreesTheOldTextFirst) {
  resetTextStorage();
  chargeText(100);
  chargeText(longestTextThatFits());
  replaceText(100, 99);  // the same room
  EXPECT_THROW(replaceText(99, 103), RunTimeError);
  replaceText(99, 0);
  EXPECT_GE(longestTextThatFits(), 100u);
}

TEST(TextStorage, AFileBufferThatDoesNotFitIsOutOfMemory) {
  resetTextStorage();
  chargeText(kTextStorageBytes - kOpenFileBytes - 2);
  chargeFileBuffer();
  releaseFileBuffer();
  chargeText(2);
  try {
    chargeFileBuffer();
    FAIL() << "a file buffer beyond the storage was accepted";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number, kOutOfMemory);
  }
  resetTextStorage();
}

}  // namespace
}  // namespace quilmar
