// The check's verdict held against quilmar run in this process on the same
// file and names, where the verdict hangs on quilmar's state rather than
// on the file alone: the room left in the text storage at every byte near
// its end, and the order in which the report takes the doors' shares.
#include "check/tracking_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "check/check_output.h"
#include "driver.h"
#include "testing/test_support.h"
#include "textio/console.h"

namespace quilmar {
namespace {

// Runs in `dir`, as the names given are relative; the folder the test
// started in is entered again at the end.
class InFolder {
 public:
  explicit InFolder(const std::string& dir) : before_(getcwd(nullptr, 0)) {
    EXPECT_EQ(::chdir(dir.c_str()), 0);
  }
  ~InFolder() {
    EXPECT_EQ(::chdir(before_), 0);
    free(before_);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  char* before_;
};

// quilmar's exit status on the names as typed.
int quilmarStatus(const std::string& tracking, const std::string& report) {
  std::string console;
  captureConsole(&console);
  const int status = runProgram(tracking + " " + report);
  captureConsole(nullptr);
  return status;
}

// The status the check foretells, -1 where it says quilmar reads another
// file than the one checked.
int foretoldStatus(const CheckResult& result) {
  if (result.namesRefused) {
    if (result.names.usage) return 0;
    if (result.names.error != 0) return result.names.error;
    if (!result.names.sameFile) return -1;
  }
  return result.verdict.writesReport ? 0 : result.verdict.error;
}

// 200 door names of 200 bytes, then one whose length `last` moves the
// texts quilmar holds by two bytes at a time (the name in the table and in
// the last record).
std::string namesFillingTheStorage(size_t last) {
  std::string bytes;
  for (int door = 0; door < 200; ++door) {
    std::string name = "DOOR " + std::to_string(door);
    name.resize(200, '-');
    bytes += "01-02-26,00:10," + name + ",K,5\r\n";
  }
  return bytes + "01-02-26,00:10," + std::string(last, 'L') + ",K,5\r\n";
}

// Guards that the check's text storage holds what quilmar's does at every
// moment: the row colour and the command words from the start, and, for
// the names' outcome, nothing left of the check's own reading. At each
// length of the last name up to the point where it no longer fits (14),
// the verdict is quilmar's status, for a report name quilmar takes as
// typed and for one it cuts at a blank.
TEST(TrackingCheckTest, TheVerdictNearTheEndOfTheTextStorageIsQuilmars) {
  test_support::TempDir dir;
  InFolder inDir(dir.path());
  for (const char* report : {"REPORT.TXT", "my report.txt"}) {
    SCOPED_TRACE(report);
    // The shortest last name at which quilmar fails, found by halving.
    size_t low = 0, high = 8000;
    while (low < high) {
      const size_t middle = (low + high) / 2;
      dir.write("TRACK.TRK", namesFillingTheStorage(middle));
      if (quilmarStatus("TRACK.TRK", report) == 0) low = middle + 1;
      else high = middle;
    }
    ASSERT_GT(low, 100u);
    ASSERT_LT(low, 7000u);
    std::vector<int> statuses;
    for (size_t last = low - 60; last < low + 10; ++last) {
      dir.write("TRACK.TRK", namesFillingTheStorage(last));
      const int status = quilmarStatus("TRACK.TRK", report);
      const CheckResult result = checkTrackingFile("TRACK.TRK", report);
      ASSERT_EQ(foretoldStatus(result), status)
          << "last name of " << last << " bytes\n" << formatCheckResult("TRACK.TRK", result);
      if (statuses.empty() || statuses.back() != status) statuses.push_back(status);
    }
    EXPECT_EQ(statuses, (std::vector<int>{0, kOutOfStringSpace}));
  }
}

// Guards that the report's shares are foretold in the report's order, most
// runs first: the minutes add up to 0, and the door named first has 0
// minutes (0 / 0 raises 6), while the first door of the report has -5
// (-5 / 0 raises 11, which quilmar ends with).
TEST(TrackingCheckTest, TheSharesAreTakenInTheReportsOrder) {
  test_support::TempDir dir;
  InFolder inDir(dir.path());
  dir.write("TRACK.TRK",
            "01-02-26,00:10,ZERO,K,0\r\n"
            "01-02-26,00:10,DOWN,K,-5\r\n"
            "01-02-26,00:10,DOWN,K,0\r\n"
            "01-02-26,00:10,UP,K,5\r\n"
            "01-02-26,00:10,UP,K,0\r\n");
  EXPECT_EQ(quilmarStatus("TRACK.TRK", "REPORT.TXT"), kDivisionByZero);
  const CheckResult result = checkTrackingFile("TRACK.TRK", "REPORT.TXT");
  EXPECT_FALSE(result.verdict.writesReport);
  EXPECT_EQ(result.verdict.error, kDivisionByZero) << formatCheckResult("TRACK.TRK", result);
  EXPECT_TRUE(result.verdict.inReport);
}

// The report's own failures come from quilmar's writer, which the check
// runs into an output that keeps nothing: a report folder that the lookup
// finds missing is 76, and no file is made anywhere.
TEST(TrackingCheckTest, AReportInAFolderThatDoesNotExistIsForetold) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows finds a missing folder only when the report is opened";
#endif
  test_support::TempDir dir;
  InFolder inDir(dir.path());
  dir.write("TRACK.TRK", "01-02-26,00:10,CHESS,K,5\r\n01-02-26,00:10,MAIL,K,6\r\n");
  EXPECT_EQ(quilmarStatus("TRACK.TRK", "NONE/REPORT.TXT"), kPathNotFound);
  const CheckResult result = checkTrackingFile("TRACK.TRK", "NONE/REPORT.TXT");
  EXPECT_EQ(foretoldStatus(result), kPathNotFound) << formatCheckResult("TRACK.TRK", result);
  EXPECT_TRUE(result.verdict.inReport);
  const CheckResult written = checkTrackingFile("TRACK.TRK", "REPORT.TXT");
  EXPECT_TRUE(written.verdict.writesReport);
  EXPECT_EQ(test_support::filesIn(dir.path()), std::vector<std::string>{dir.file("TRACK.TRK")});
}

}  // namespace
}  // namespace quilmar
