// The file services on POSIX under a limit the system sets on the
// descriptors a process may hold.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/test_support.h"
#include "textio/file_services.h"
#include "textio/run_time_error.h"

namespace quilmar {
namespace {

using test_support::errorOf;
using test_support::TempDir;

// Takes every descriptor under a limit of 64, then ends the process with 0
// when `name` fails with 67 both as the report and as the tracking file.
void openWithNoDescriptorLeft(const std::string& name) {
  const rlimit limit{64, 64};
  ::setrlimit(RLIMIT_NOFILE, &limit);
  while (::open("/dev/null", O_RDONLY | O_CLOEXEC) >= 0) {
  }
  OutputFile report;
  InputFile tracking;
  const uint16_t asReport = errorOf([&] { createOutputFile(report, name); });
  const uint16_t asTracking = errorOf([&] { openInputFile(tracking, name); });
  ::_exit(asReport == kTooManyFiles && asTracking == kTooManyFiles ? 0 : 1);
}

TEST(PosixFileServices, NoDescriptorLeftIsTooManyFilesForTheReportAndTheTrackingFile) {
  TempDir dir;
  dir.write("Doors.log", "a,b,c,d,1\r\n");
  // Typed as it is the name is opened at once; in another case the folder
  // is listed first, which needs a descriptor of its own.
  for (const std::string& name : {dir.file("Doors.log"), dir.file("DOORS.LOG")}) {
    SCOPED_TRACE(name);
    EXPECT_EXIT(openWithNoDescriptorLeft(name), ::testing::ExitedWithCode(0), "");
  }
}

// Takes 800 handles of its own to an open file under a limit of 32
// descriptors, each given up another way: at the end of its scope, by an
// exception on the way, overwritten by the next, moved into a list that
// grows and is emptied. Ends the process with 0 when every one could be
// made: none was left open.
void copyHandlesUnderALimit(const std::string& path) {
  const rlimit limit{32, 32};
  ::setrlimit(RLIMIT_NOFILE, &limit);
  InputFile whole;
  try {
    openNamedInputFile(whole, path);
  } catch (...) {
    ::_exit(2);
  }
  int made = 0;
  InputFileCopy kept;
  std::vector<InputFileCopy> moved;
  for (int i = 0; i < 200; ++i) {
    {
      InputFileCopy copy;
      made += copyInputFile(whole, copy);
    }
    try {
      InputFileCopy copy;
      made += copyInputFile(whole, copy);
      throw i;
    } catch (int) {
    }
    made += copyInputFile(whole, kept);
    InputFileCopy copy;
    made += copyInputFile(whole, copy);
    moved.push_back(std::move(copy));
    if (moved.size() == 20) moved.clear();
  }
  closeInputFile(whole);
  ::_exit(made == 800 ? 0 : 1);
}

TEST(PosixFileServices, AHandleOfItsOwnIsClosedHoweverItIsGivenUp) {
  TempDir dir;
  const std::string path = dir.write("doors.log", "a,b,c,d,1\r\n");
  EXPECT_EXIT(copyHandlesUnderALimit(path), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quilmar
