#include "textio/run_time_error.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "textio/console.h"
#include "textio/file_services.h"
#include "textio/text_storage.h"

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
  EXPECT_EQ(errorMessage(8), "Unprintable error");
  EXPECT_EQ(errorMessage(255), "Unprintable error");
}

TEST(ErrorReport, IsLaidOutByteForByte) {
  EXPECT_EQ(formatErrorReport({kFileNotFound, 0x0001A2F3}),
            "\r\nFile not found in module QUILMAR  at address 0001:A2F3\r\n");
  EXPECT_EQ(formatErrorPlace(0xFFFF0000), "FFFF:0000");
}

// A failure is raised by its name in the table, never by a bare number.
static_assert(std::is_invocable_v<decltype(raiseRunTimeError), ErrorNumber>);
static_assert(!std::is_invocable_v<decltype(raiseRunTimeError), int>);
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
  EXPECT_NE(other, places[0]);
}

class FailureEnding : public ::testing::Test {
 protected:
  void SetUp() override {
    resetErrorState();
    resetTextStorage();
    openFiles() = OpenFiles();
    captureConsole(&console_);
  }
  void TearDown() override { captureConsole(nullptr); }
  // The console with the nine place characters after each " at address "
  // replaced by XXXX:XXXX.
  std::string masked() const {
    std::string text = console_;
    const std::string marker = " at address ";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1))
      text.replace(at + marker.size(), 9, "XXXX:XXXX");
    return text;
  }
  std::string console_;
};

TEST_F(FailureEnding, ReportsOnceAndExitsWithTheErrorNumber) {
  EXPECT_EQ(runFailureEnding({kFileNotFound, 0x12345}), kFileNotFound);
  EXPECT_EQ(console_, "\r\nFile not found in module QUILMAR  at address 0001:2345\r\n");
  EXPECT_EQ(errorState(), kFileNotFound);
}

TEST_F(FailureEnding, AFailureWhileClosingGivesASecondReportAndKeepsTheFirstStatus) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no device that is always full, like /dev/full";
#endif
  // /dev/full refuses the pending output when the ending closes it.
  OutputFile device;
  createOutputFile(device, "/dev/full");
  writeOutput(device, "pending");
  EXPECT_EQ(runFailureEnding({kDivisionByZero, 0}), kDivisionByZero);
  EXPECT_EQ(masked(),
            "\r\nDivision by zero in module QUILMAR  at address XXXX:XXXX\r\n"
            "\r\nDevice I/O error in module QUILMAR  at address XXXX:XXXX\r\n");
  EXPECT_FALSE(device.isOpen());
  EXPECT_EQ(openFiles().output, nullptr);
  EXPECT_EQ(textStorageInUse(), 0u);
}

TEST_F(FailureEnding, NormalEndingClosesFilesWithoutAReport) {
  OutputFile sink;
#ifdef _WIN32
  createOutputFile(sink, "NUL");
#else
  createOutputFile(sink, "/dev/null");
#endif
  writeOutput(sink, "bytes");
  EXPECT_EQ(endProgram(), 0);
  EXPECT_EQ(console_, "");
  EXPECT_FALSE(sink.isOpen());
  EXPECT_EQ(errorState(), 0);
}

}  // namespace
}  // namespace quilmar
