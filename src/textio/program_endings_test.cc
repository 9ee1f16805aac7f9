#include "textio/program_endings.h"

#include <gtest/gtest.h>

#include <string>

#include "textio/console.h"
#include "textio/file_services.h"
#include "textio/text_storage.h"

namespace quilmar {
namespace {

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
