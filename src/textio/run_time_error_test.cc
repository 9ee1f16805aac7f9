/*
 * Checks run-time errors through their public functions: the message for a number, the bytes of a
 * report, and the place a raised error carries. The text tests call the formatting functions
 * directly, while the last test throws and catches real errors. The rule on argument types is
 * checked at compile time, so breaking it stops the build.
 */
#include "textio/run_time_error.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace quilmar {
namespace {

TEST(ErrorMessage, HasTheExactTextOfEveryNumber) {
  const std::pair<uint16_t, std::string_view> table[] = {
      {5, "Illegal function call"}, {6, "Overflow"},
      {7, "Out of memory"},         {9, "Subscript out of range"},
      {11, "Division by zero"},     {13, "Type mismatch"},
      {14, "Out of string space"},  {24, "Device timeout"},
      {25, "Device fault"},         {27, "Out of paper"},
      {53, "File not found"},       {54, "Bad file mode"},
      {57, "Device I/O error"},     {61, "Disk full"},
      {62, "Input past end of file"}, {64, "Bad file name"},
      {67, "Too many files"},       {68, "Device unavailable"},
      {70, "Permission denied"},    {71, "Disk not ready"},
      {72, "Disk-media error"},     {75, "Path/File access error"},
      {76, "Path not found"},
  };
  for (const auto& [number, text] : table) EXPECT_EQ(errorMessage(number), text) << number;
  EXPECT_EQ(errorMessage(0), "Unprintable error");
  // 8 falls in the gap between entries 7 and 9, so the search must match exactly, not take the
  // nearest entry.
  EXPECT_EQ(errorMessage(8), "Unprintable error");
  EXPECT_EQ(errorMessage(255), "Unprintable error");
}

TEST(ErrorReport, IsLaidOutByteForByte) {
  // The two spaces after QUILMAR come from adjoining parts, "QUILMAR " and " at address ".
  EXPECT_EQ(formatErrorReport({kFileNotFound, 0x0001A2F3}).text(),
            "\r\nFile not found in module QUILMAR  at address 0001:A2F3\r\n");
  // The longest message, and a number without one, fill the report's room
  // as far as they go.
  EXPECT_EQ(formatErrorReport({kPathFileAccessError, 0xFFFFFFFF}).text(),
            "\r\nPath/File access error in module QUILMAR  at address FFFF:FFFF\r\n");
  EXPECT_EQ(formatErrorReport({static_cast<ErrorNumber>(8), 0}).text(),
            "\r\nUnprintable error in module QUILMAR  at address 0000:0000\r\n");
  // Unequal halves show the order: the high 16 bits come before the colon.
  EXPECT_EQ(formatErrorPlace(0xFFFF0000), "FFFF:0000");
}

// A failure is raised by its name in the table, never by a bare number.
static_assert(std::is_invocable_v<decltype(raiseRunTimeError), ErrorNumber>);
static_assert(!std::is_invocable_v<decltype(raiseRunTimeError), int>);
// An unscoped enum converts to its underlying type, but not back without a cast.
static_assert(!std::is_invocable_v<decltype(raiseRunTimeError), uint16_t>);

[[noreturn]] void failFromHere() { raiseRunTimeError(kOverflow); }

TEST(RaiseRunTimeError, RecordsTheSameCallSiteEveryTime) {
  uint32_t places[2];
  for (uint32_t& place : places) {
    try {
      failFromHere();
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.number, kOverflow);
      place = error.place;
    }
  }
  EXPECT_EQ(places[0], places[1]);
  uint32_t other = 0;
  try {
    raiseRunTimeError(kOverflow);
  } catch (const RunTimeError& error) {
    other = error.place;
  }
  // A separate call has its own return address, so its place differs.
  EXPECT_NE(other, places[0]);
}

}  // namespace
}  // namespace quilmar
