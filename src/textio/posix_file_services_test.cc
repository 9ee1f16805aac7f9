// The file services on POSIX under a limit the system sets: a process
// that may open no further file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>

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

}  // namespace
}  // namespace quilmar
