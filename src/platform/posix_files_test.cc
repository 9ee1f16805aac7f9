// The file seam on this system, against real files and devices: every
// failure kind that can be brought about for any user, and the transfers.
#include "platform/native_files.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/native_directory.h"
#include "testing/open_failure_cases.h"
#include "testing/test_support.h"

namespace quilmar {
namespace {

using test_support::TempDir;

TEST(PosixFiles, OpenFailuresAreToldByKind) {
  TempDir dir;
  const std::string file = dir.write("file", "x");
  std::filesystem::create_directory(dir.file("dir"));
  expectOpenFailures({
      {dir.file("missing"), false, FileFailure::kNotFound},
      {dir.file("none/file"), true, FileFailure::kNotFound},
      {file + "/inside", false, FileFailure::kPathNotFound},
      {dir.file(std::string(300, 'n')), false, FileFailure::kBadName},
      {dir.file("dir"), true, FileFailure::kAccessDenied},
      {file, false, FileFailure::kNone},
      {dir.file("new"), true, FileFailure::kNone},
  });
}

TEST(PosixFiles, WritesReadsAndTellsAFullMediumAndAFailedRead) {
  TempDir dir;
  NativeFile out = kNoNativeFile;
  ASSERT_EQ(openForWriting(dir.file("f"), out), FileFailure::kNone);
  EXPECT_FALSE(isCharacterDevice(out));
  const unsigned char bytes[] = {'a', '\r', '\n', 0, 26};
  size_t taken = 0;
  EXPECT_EQ(writeFile(out, bytes, sizeof bytes, taken), FileFailure::kNone);
  EXPECT_EQ(taken, sizeof bytes);
  EXPECT_EQ(closeFile(out), FileFailure::kNone);

  NativeFile in = kNoNativeFile;
  ASSERT_EQ(openForReading(dir.file("f"), in), FileFailure::kNone);
  unsigned char buffer[16];
  size_t got = 0;
  EXPECT_EQ(readFile(in, buffer, sizeof buffer, got), FileFailure::kNone);
  EXPECT_EQ(std::string(buffer, buffer + got), std::string(bytes, bytes + sizeof bytes));
  EXPECT_EQ(readFile(in, buffer, sizeof buffer, got), FileFailure::kNone);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(closeFile(in), FileFailure::kNone);

  // A directory opens for reading but refuses the read.
  ASSERT_EQ(openForReading(dir.path(), in), FileFailure::kNone);
  EXPECT_EQ(readFile(in, buffer, sizeof buffer, got), FileFailure::kAccessDenied);
  EXPECT_EQ(closeFile(in), FileFailure::kNone);

  NativeFile full = kNoNativeFile;
  ASSERT_EQ(openForWriting("/dev/full", full), FileFailure::kNone);
  EXPECT_TRUE(isCharacterDevice(full));
  EXPECT_EQ(writeFile(full, bytes, sizeof bytes, taken), FileFailure::kNoRoom);
  EXPECT_EQ(taken, 0u);
  EXPECT_EQ(closeFile(full), FileFailure::kNone);
}

// A tracking file beyond 4 GiB is sized and read to its last bytes, in
// turn and at an offset, on 32-bit systems as well: a sparse file, so that
// it takes no room on the disk.
TEST(PosixFiles, AFileBeyondFourGibibytesIsReadToItsEnd) {
  TempDir dir;
  const std::string path = dir.file("large.trk");
  const uint64_t size = (uint64_t{5} << 30) + 3;
  const std::string tail = "12-02-26,23:59,LAST,Rita Bell,7\r\n";
  const uint64_t tailAt = size - tail.size();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const ssize_t written = ::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(tailAt));
  const int writeError = errno;
  ::close(fd);
  if (written < 0 && (writeError == EFBIG || writeError == ENOSPC))
    GTEST_SKIP() << "the temporary folder's file system takes no file of 5 GiB";
  ASSERT_EQ(written, static_cast<ssize_t>(tail.size()));

  NativeFile in = kNoNativeFile;
  ASSERT_EQ(openForReading(path, in), FileFailure::kNone);
  EXPECT_EQ(regularFileBytes(in), static_cast<int64_t>(size));
  unsigned char buffer[64];
  size_t got = 0;
  ASSERT_EQ(readFileAt(in, buffer, sizeof buffer, tailAt, got), FileFailure::kNone);
  EXPECT_EQ(std::string(buffer, buffer + got), tail);
  ASSERT_EQ(seekFile(in, tailAt - 1), FileFailure::kNone);
  ASSERT_EQ(readFile(in, buffer, sizeof buffer, got), FileFailure::kNone);
  EXPECT_EQ(std::string(buffer, buffer + got), std::string(1, '\0') + tail);
  EXPECT_EQ(readFile(in, buffer, sizeof buffer, got), FileFailure::kNone);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(closeFile(in), FileFailure::kNone);
}

TEST(PosixDirectory, ProbesAndListsEntriesOfAHeldFolder) {
  TempDir dir;
  const std::string file = dir.write("Entry", "");
  ASSERT_EQ(::symlink("Entry", dir.file("Link").c_str()), 0);
  HeldFolder folder;
  ASSERT_EQ(openFolder(dir.path(), folder.handle), FileFailure::kNone);
  EXPECT_EQ(probeEntry(folder.handle, "Entry"), EntryState::kExists);
  EXPECT_EQ(probeEntry(folder.handle, "Link"), EntryState::kLink);
  EXPECT_EQ(probeEntry(folder.handle, "entry"), EntryState::kMissing);
  EXPECT_EQ(probeEntry(folder.handle, std::string(300, 'n')), EntryState::kUnknown);
  EXPECT_FALSE(isSharedFolder(folder.handle));
  std::vector<std::string> names;
  EXPECT_EQ(listDirectory(folder.handle, names), FileFailure::kNone);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "Entry", "Link"}));

  // A link is entered as a folder unless it is refused.
  std::filesystem::create_directory(dir.file("Sub"));
  ASSERT_EQ(::symlink("Sub", dir.file("SubLink").c_str()), 0);
  HeldFolder sub;
  EXPECT_EQ(openSubfolder(folder.handle, "SubLink", false, sub.handle), FileFailure::kNone);
  HeldFolder refused;
  EXPECT_NE(openSubfolder(folder.handle, "SubLink", true, refused.handle), FileFailure::kNone);
  EXPECT_FALSE(refused.isHeld());
  EXPECT_EQ(openSubfolder(folder.handle, "Entry", false, refused.handle),
            FileFailure::kPathNotFound);
  EXPECT_EQ(openFolder(file, refused.handle), FileFailure::kPathNotFound);
}

// Opens `fifo`, which has no writer, as a reader that does not wait; ends
// the process with 0 when the open returns, by SIGALRM when it waits.
void openFifoWithoutWaiting(const std::string& fifo) {
  ::alarm(10);
  NativeFile file = kNoNativeFile;
  ::_exit(openForReading(fifo, file) == FileFailure::kNone ? 0 : 1);
}

TEST(PosixFiles, AFifoIsWaitedForOnlyWhenTheCallerAsks) {
  TempDir dir;
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // quilmar-check's second look at a FIFO must not wait for a writer that
  // has come and gone; the tracking file's own open waits (a whole-program
  // test shows it).
  EXPECT_EXIT(openFifoWithoutWaiting(fifo), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quilmar
