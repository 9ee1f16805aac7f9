#include "textio/file_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/test_support.h"
#include "textio/run_time_error.h"
#include "textio/text_storage.h"

namespace quilmar {
namespace {

using test_support::errorOf;
using test_support::TempDir;

class OutputThatKeepsNothingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTextStorage();
    openFiles() = OpenFiles();
  }
  void TearDown() override { resetTextStorage(); }
};

// An output that keeps nothing is created, written and closed as a file
// is, its buffer's room taken while it is open, and makes no file: its
// bytes are only counted, the last block's at closing.
TEST_F(OutputThatKeepsNothingTest, CountsEveryByteAndMakesNoFile) {
  TempDir dir;
  OutputFile output;
  output.keepsNothing = true;
  createOutputFile(output, dir.file("REPORT.TXT"));
  EXPECT_TRUE(output.isOpen());
  EXPECT_EQ(openFiles().output, &output);
  EXPECT_EQ(textStorageInUse(), kOpenFileBytes);
  for (int line = 0; line < 100; ++line) writeOutput(output, "a line of the report\r\n");
  EXPECT_EQ(output.bytesCounted, 2048u);  // four blocks of 512 so far
  closeOutputFile(output);
  EXPECT_EQ(output.bytesCounted, 2200u);
  EXPECT_FALSE(output.isOpen());
  EXPECT_EQ(openFiles().output, nullptr);
  EXPECT_EQ(textStorageInUse(), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir.file("REPORT.TXT")));
}

// It fails where a file's creation fails before anything is opened: a
// bad name (64), a missing folder where the lookup finds one missing (76;
// Windows finds it only when the file is opened), no room for the buffer
// (7).
TEST_F(OutputThatKeepsNothingTest, RaisesWhatCreatingAFileRaisesBeforeItOpens) {
  TempDir dir;
  OutputFile output;
  output.keepsNothing = true;
  EXPECT_EQ(errorOf([&] { createOutputFile(output, dir.file("A+B.TXT")); }), kBadFileName);
#ifndef _WIN32
  EXPECT_EQ(errorOf([&] { createOutputFile(output, dir.file("NONE/REPORT.TXT")); }), kPathNotFound);
#endif
  chargeText(kTextStorageBytes - kOpenFileBytes - 1);
  EXPECT_EQ(errorOf([&] { createOutputFile(output, dir.file("REPORT.TXT")); }), kOutOfMemory);
  EXPECT_FALSE(output.isOpen());
}

}  // namespace
}  // namespace quilmar
