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

// Guards what an open file takes from the area: its 512-byte buffer and 64
// bytes of bookkeeping, 576 in all. The numbers stand here as they are, not
// as the constants that make them, since they decide which tracking files
// run out of room.
TEST(TextStorage, AnOpenFileTakesFiveHundredAndSeventySixBytes) {
  resetTextStorage();
  chargeText(44938 - 576 - 2);  // leaves exactly 576 bytes free
  chargeFileBuffer();
  EXPECT_EQ(textStorageFree(), 0u);
  releaseFileBuffer();
  EXPECT_EQ(textStorageFree(), 576u);
  chargeText(1);  // 4 bytes: 572 left, too few
  try {
    chargeFileBuffer();
    FAIL() << "a file buffer was accepted with 572 bytes free";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number, kOutOfMemory);
  }
  resetTextStorage();
}

}  // namespace
}  // namespace quilmar
