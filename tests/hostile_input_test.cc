// Whole-program runs on tracking files built to hurt: huge fields, millions
// of records, deep runs of the bytes with a role, end-of-file marks
// anywhere, special files, and a file that shrinks while it is read. Every
// run must end by itself, in little memory, with its one outcome, and
// leave alone every file the user did not name.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.h"

namespace quilmar::testing {
namespace {

using namespace std::string_literals;

// ---------------------------------------------------------------------------
// Helpers.

// What a directory holds: each entry with its kind, size, change time and
// inode, so that a file replaced, rewritten or touched shows as changed.
using Listing = std::map<std::string, std::string>;

Listing listDirectory(const std::string& path) {
  Listing listing;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    struct stat status;
    if (::lstat(entry.path().c_str(), &status) != 0) continue;
    listing[entry.path().filename().string()] =
        std::to_string(status.st_mode) + " " + std::to_string(status.st_size) + " " +
        std::to_string(status.st_ino) + " " + std::to_string(status.st_mtim.tv_sec) + "." +
        std::to_string(status.st_mtim.tv_nsec) + " " + std::to_string(status.st_ctim.tv_sec) +
        "." + std::to_string(status.st_ctim.tv_nsec);
  }
  return listing;
}

// Every entry but `reportName` is as it was.
void expectOnlyReportTouched(Listing before, Listing after, const std::string& reportName) {
  before.erase(reportName);
  after.erase(reportName);
  EXPECT_EQ(before, after) << "a file the user did not name was created, changed or removed";
}

// Writes `head`, then `unit` `count` times, then `tail`, a megabyte at a
// time: this process never holds more, since what it holds when it starts
// a run counts in that run's peak memory.
void writeRepeated(const std::string& path, const std::string& head, const std::string& unit,
                   size_t count, const std::string& tail = "") {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(head.data(), 1, head.size(), out);
  const size_t unitsPerChunk = std::max<size_t>(1, (1 << 20) / unit.size());
  std::string chunk;
  for (size_t i = 0; i < unitsPerChunk; ++i) chunk += unit;
  for (size_t left = count; left > 0;) {
    const size_t units = std::min(left, unitsPerChunk);
    std::fwrite(chunk.data(), 1, units * unit.size(), out);
    left -= units;
  }
  std::fwrite(tail.data(), 1, tail.size(), out);
  ASSERT_EQ(std::fclose(out), 0);
}

// The ten header lines of a report.
std::string reportHeader(const std::string& fromDate, const std::string& toDate,
                         const std::string& totalRuns, const std::string& totalMinutes) {
  const std::string b25(25, ' ');
  return "@X0D" + std::string(30, ' ') + "Door Usage Analysis\r\n \r\n@X09" + b25 + "From " +
         fromDate + " to " + toDate + "\r\n \r\n@X0F" + b25 + "Total Runs of All Doors = " +
         totalRuns + "\r\n" + b25 + "Total Time in All Doors = " + totalMinutes + "\r\n \r\n" +
         std::string(10, ' ') +
         "@X0DDoorName         Runs      %Runs      Minutes   %Minutes\r\n" +
         std::string(10, ' ') + std::string(56, '-') + "\r\n \r\n";
}

constexpr char kTrackingName[] = "doors.trk";
constexpr char kReportName[] = "report.txt";

// A tracking file that reads well, for a run whose peak memory is the
// measure of the others.
constexpr char kSmallTrackingFile[] = "12-01-26,08:27,CHESS,Kate,26\r\n12-02-26,09:00,MAIL,Rita,4\r\n";

// How much more than a run on a two-record file a hostile run may hold at
// its peak: a few blocks of the file and the text storage, never the file.
constexpr long kMemoryAllowanceKilobytes = 8 * 1024;

// The peak of a run on a two-record file. A run's peak also counts what
// this process held when it forked the run, so each hostile run is
// measured against a small run started just before it.
long peakOfSmallRun() {
  TempDir dir;
  writeFile(dir.file(kTrackingName), kSmallTrackingFile);
  return runQuilmar({kTrackingName, kReportName}, {.workDir = dir.path()})
      .peakResidentKilobytes;
}

// A run in `dir` on its tracking file, with a time limit so that a program
// that would wait or loop for good fails instead of hanging the tests.
RunResult runOn(const TempDir& dir, const std::string& trackingName = kTrackingName,
                unsigned timeLimitSeconds = 120) {
  return runQuilmar({trackingName, kReportName},
                    {.workDir = dir.path(), .timeLimitSeconds = timeLimitSeconds});
}

// A failure while the tracking file is open: one report of `message`, no
// report file, nothing else touched.
void expectReadingFailure(const TempDir& dir, const RunResult& run, int status,
                          const std::string& message, const Listing& before) {
  EXPECT_EQ(maskPlaces(run.console), errorReport(message));
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitStatus, status);
  EXPECT_FALSE(fileExists(dir.file(kReportName)));
  EXPECT_FALSE(fileExists(dir.file("REPORT.TXT")));
  expectOnlyReportTouched(before, listDirectory(dir.path()), kReportName);
}

// ---------------------------------------------------------------------------
// Huge inputs.

TEST(HostileInput, AHundredMegabyteFieldRunsOutOfStringSpaceInLittleMemory) {
  TempDir dir;
  const std::string path = dir.file(kTrackingName);
  constexpr size_t kFieldBytes = 100u << 20;
  writeRepeated(path, "", "7", kFieldBytes);

  // The same 100 MB of digits as three kinds of field: by overwriting the
  // first bytes they become a date, a quoted door name and the minutes.
  const std::string fronts[] = {"", "d,s,\"", "d,s,D,f,"};
  for (const std::string& front : fronts) {
    if (!front.empty()) {
      const int fd = ::open(path.c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::pwrite(fd, front.data(), front.size(), 0), static_cast<ssize_t>(front.size()));
      ::close(fd);
    }
    const long small = peakOfSmallRun();
    const Listing before = listDirectory(dir.path());
    const RunResult run = runOn(dir);
    SCOPED_TRACE("field after \"" + front + "\"");
    expectReadingFailure(dir, run, 14, "Out of string space", before);
    EXPECT_LE(run.peakResidentKilobytes, small + kMemoryAllowanceKilobytes);
    std::printf("[ measure  ] 100 MB field after \"%s\": peak %ld kB (two-record run %ld kB)\n",
                front.c_str(), run.peakResidentKilobytes, small);
  }
}

TEST(HostileInput, TenMillionRecordsOfFourDoorsReadInConstantMemory) {
  TempDir dir;
  // 9 bytes a record: date 1, empty second and fourth fields, one minute.
  writeRepeated(dir.file(kTrackingName), "", "1,,A,,1\r\n1,,B,,1\r\n1,,C,,1\r\n1,,D,,1\r\n",
                2'500'000);
  const long small = peakOfSmallRun();
  const Listing before = listDirectory(dir.path());
  const auto start = std::chrono::steady_clock::now();
  const RunResult run = runOn(dir);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  EXPECT_EQ(run.console, "");
  EXPECT_EQ(run.exitStatus, 0);
  std::string doorLines;
  const char* colours[] = {"@X0B", "@X0E"};
  int line = 0;
  // Equal runs: the ranking exchanges nothing, the doors keep their order.
  for (const char* door : {"A", "B", "C", "D"}) {
    doorLines += colours[line++ % 2] + std::string(10, ' ') + door + std::string(12, ' ') +
                 "%2,500,000" + std::string(5, ' ') + " 25.00" + std::string(5, ' ') +
                 "%2,500,000" + std::string(5, ' ') + " 25.00\r\n";
  }
  EXPECT_EQ(readFile(dir.file(kReportName)),
            reportHeader("1", "1", " 10000000 ", " 10000000 ") + doorLines);
  expectOnlyReportTouched(before, listDirectory(dir.path()), kReportName);
  EXPECT_LE(run.peakResidentKilobytes, small + kMemoryAllowanceKilobytes);
  std::printf("[ measure  ] 10,000,000 records (90 MB): %.2f s, peak %ld kB (two-record run %ld kB)\n",
              seconds, run.peakResidentKilobytes, small);
}

struct DeepRun {
  std::string name;
  std::string head;  // bytes before the run
  std::string unit;  // repeated to the run's length
  int status;
  std::string message;  // empty: the report is the ten header lines
  std::string totalRuns;
};

TEST(HostileInput, DeepRunsOfTheBytesWithARoleEndInTheirOneOutcome) {
  // Four million bytes: five fields a record, so runs of separators make
  // whole records.
  constexpr size_t kRunBytes = 4'000'000;
  const DeepRun cases[] = {
      // Each pair of quotes is an empty quoted field, until the minutes
      // field, which knows no quoting and takes all the rest.
      {"quotes", "", "\"", 14, "Out of string space", ""},
      {"quoted line ends", "d,s,\"", "\r\n", 14, "Out of string space", ""},
      // Empty fields by the million: every door is the empty name with 0
      // minutes, so the share of its minutes is 0 of 0.
      {"carriage returns", "", "\r", 6, "", " 800000 "},
      {"line ends", "", "\r\n", 6, "", " 400000 "},
      {"commas", "", ",", 6, "", " 800000 "},
      // Dropped bytes: the first field takes them all and ends with the
      // data, the second finds nothing.
      {"line feeds", "", "\n", 62, "Input past end of file", ""},
      {"line feeds and carriage returns", "", "\n\r", 62, "Input past end of file", ""},
      {"NULs", "", std::string(1, '\0'), 62, "Input past end of file", ""},
      {"NULs in quotes", "d,s,\"", std::string(1, '\0'), 62, "Input past end of file", ""},
      {"blanks", "", " ", 62, "Input past end of file", ""},
  };
  for (const DeepRun& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeRepeated(dir.file(kTrackingName), c.head, c.unit, kRunBytes / c.unit.size());
    const long small = peakOfSmallRun();
    const Listing before = listDirectory(dir.path());
    const RunResult run = runOn(dir);
    if (c.message.empty()) {
      EXPECT_EQ(maskPlaces(run.console), errorReport("Overflow"));
      EXPECT_EQ(run.exitStatus, c.status);
      EXPECT_EQ(readFile(dir.file(kReportName)), reportHeader("", "", c.totalRuns, " 0 "));
      expectOnlyReportTouched(before, listDirectory(dir.path()), kReportName);
    } else {
      expectReadingFailure(dir, run, c.status, c.message, before);
    }
    EXPECT_LE(run.peakResidentKilobytes, small + kMemoryAllowanceKilobytes);
    std::printf("[ measure  ] 4,000,000 bytes of %s: status %d, peak %ld kB (two-record run %ld kB)\n",
                c.name.c_str(), run.exitStatus, run.peakResidentKilobytes, small);
  }
}

// ---------------------------------------------------------------------------
// End-of-file marks.

// Everything a run leaves: its status, its console with the places masked,
// and the report file's bytes (or that there is none).
struct Outcome {
  int status;
  std::string console;
  std::string report;
  bool operator==(const Outcome&) const = default;
};

Outcome outcomeOf(const std::string& trackingFile) {
  TempDir dir;
  writeFile(dir.file(kTrackingName), trackingFile);
  const Listing before = listDirectory(dir.path());
  const RunResult run = runOn(dir, kTrackingName, 30);
  expectOnlyReportTouched(before, listDirectory(dir.path()), kReportName);
  const bool hasReport = fileExists(dir.file(kReportName));
  return {run.exitStatus, maskPlaces(run.console),
          hasReport ? readFile(dir.file(kReportName)) : "(no report)"};
}

TEST(HostileInput, AnEndOfFileMarkAnywhereEndsTheDataThere) {
  const std::string file =
      "12-01-26,08:27,CHESS,Kate Moss,26\r\n"
      "12-01-26,09:08,\"TRI, VIA\",Rita Bell,38.5\r\n"
      "12-02-26,10:00,CHESS, \"Kate\" ,1.5E1\r\n";
  // What follows the mark would change every outcome if it were read.
  const std::string afterMark = "\x1a\"unclosed,\r\n,,,9E99\r\nx";
  int successes = 0;
  for (size_t at = 0; at <= file.size(); ++at) {
    SCOPED_TRACE("mark at " + std::to_string(at));
    const Outcome cut = outcomeOf(file.substr(0, at));
    const Outcome marked = outcomeOf(file.substr(0, at) + afterMark + file.substr(at));
    EXPECT_EQ(marked, cut);
    if (cut.status == 0) ++successes;
    else EXPECT_EQ(cut.console, errorReport("Input past end of file"));
  }
  // A report needs the data to end inside or right after the minutes of
  // the second or the third record, once they have a byte: "3" up to
  // "38.5\r\n" (6 cuts) and "1" up to "1.5E1\r\n" (7 cuts; "1.5E" is 1.5).
  EXPECT_EQ(successes, 13);
}

// ---------------------------------------------------------------------------
// Special files as the tracking file or the report.

TEST(HostileInput, SpecialFilesAsTheTrackingFileEndWithoutWaiting) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("folder.trk").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("loop.trk", dir.file("loop.trk").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere.trk", dir.file("dangling.trk").c_str()), 0);
  struct Case {
    std::string trackingFile;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"folder.trk", 75, "Path/File access error"},
      {"/dev/null", 62, "Input past end of file"},
      {"loop.trk", 75, "Path/File access error"},
      {"dangling.trk", 53, "File not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trackingFile);
    const Listing before = listDirectory(dir.path());
    const RunResult run = runOn(dir, c.trackingFile, 10);
    expectReadingFailure(dir, run, c.status, c.message, before);
  }
}

TEST(HostileInput, APipeWithAWriterIsReadToTheWritersEnd) {
  TempDir dir;
  const std::string pipePath = dir.file("pipe.trk");
  ASSERT_EQ(::mkfifo(pipePath.c_str(), 0644), 0);
  // Opened for reading and writing, the pipe takes the whole file at once
  // without a reader; the writer lets go as soon as the program has taken
  // every byte, which also shows that the program had it open.
  const int writer = ::open(pipePath.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, kSmallTrackingFile, sizeof kSmallTrackingFile - 1),
            static_cast<ssize_t>(sizeof kSmallTrackingFile - 1));
  std::thread closer([writer] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int unread = 1;
    while (std::chrono::steady_clock::now() < deadline &&
           ::ioctl(writer, FIONREAD, &unread) == 0 && unread > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::close(writer);
  });
  const RunResult run = runOn(dir, "pipe.trk", 20);
  closer.join();
  EXPECT_EQ(run.console, "");
  EXPECT_EQ(run.exitStatus, 0);
  TempDir regular;
  writeFile(regular.file(kTrackingName), kSmallTrackingFile);
  ASSERT_EQ(runOn(regular).exitStatus, 0);
  EXPECT_EQ(readFile(dir.file(kReportName)), readFile(regular.file(kReportName)));
}

// Whether process `pid` is blocked opening a FIFO, or has ended (then
// false), once it is one or the other. Where the system does not show the
// kernel function a process waits in, an open call that does not return.
bool waitUntilBlockedInFifoOpen(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  for (;;) {
    int status;
    if (::waitpid(pid, &status, WNOHANG) == pid) return false;
    std::string wchan, call;
    std::ifstream(proc + "/wchan") >> wchan;
    std::ifstream(proc + "/syscall") >> call;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // only to look again
    if (call != std::to_string(SYS_openat)) continue;
    // The kernel's wait for a FIFO's partner, by its name in recent and in
    // older kernels; a kernel that names none leaves only the call.
    if (wchan == "wait_for_partner" || wchan == "fifo_open" || wchan.empty() || wchan == "0")
      return true;
  }
}

TEST(HostileInput, AFifoAsTheTrackingFileWaitsForItsWriterAsCatDoes) {
  TempDir dir;
  const std::string fifo = dir.file("pipe.trk");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const int devNull = ::open("/dev/null", O_RDWR);
    ::dup2(devNull, STDIN_FILENO), ::dup2(devNull, STDOUT_FILENO), ::dup2(devNull, STDERR_FILENO);
    if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
    ::execl(QUILMAR_BINARY, QUILMAR_BINARY, "pipe.trk", kReportName, nullptr);
    ::_exit(127);
  }
  ASSERT_GT(child, 0);
  const bool waited = waitUntilBlockedInFifoOpen(child);
  // The writer comes only now; its open meets the program's.
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC | (waited ? 0 : O_NONBLOCK));
  if (writer >= 0) {
    EXPECT_EQ(::write(writer, kSmallTrackingFile, sizeof kSmallTrackingFile - 1),
              static_cast<ssize_t>(sizeof kSmallTrackingFile - 1));
    ::close(writer);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(waited) << "the program did not wait for a writer";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  TempDir regular;
  writeFile(regular.file(kTrackingName), kSmallTrackingFile);
  ASSERT_EQ(runOn(regular).exitStatus, 0);
  EXPECT_EQ(readFile(dir.file(kReportName)), readFile(regular.file(kReportName)));
}

// ---------------------------------------------------------------------------
// A name matched regardless of case in a folder where anyone may plant a
// link: a sticky folder that others may write, as /tmp is.

// A sticky folder open to all in `dir`, owned by `owner` when that can be
// given, holding the tracking file; its path.
std::string sharedFolder(const TempDir& dir, const std::string& name, uid_t owner) {
  const std::string folder = dir.file(name);
  EXPECT_EQ(::mkdir(folder.c_str(), 0777), 0);
  EXPECT_EQ(::chmod(folder.c_str(), 01777), 0);
  if (owner != ::geteuid()) {
    EXPECT_EQ(::lchown(folder.c_str(), owner, -1), 0);
  }
  writeFile(folder + "/" + kTrackingName, kSmallTrackingFile);
  EXPECT_EQ(::chmod((folder + "/" + kTrackingName).c_str(), 0644), 0);
  return folder;
}

TEST(HostileInput, ALinkThatAnotherUserPlantedInASharedFolderIsNoMatch) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "planting a link owned by another user takes root; the links an "
                    "ordinary user can make are its own, which are taken (next test)";
  TempDir dir;
  if (const std::string why = unprivilegedRunUnavailable(dir.path()); !why.empty())
    GTEST_SKIP() << why;
  // Three users: the folder's owner, the link's, and the one who runs.
  const uid_t folderOwner = 54321, linkOwner = 54322;
  const std::string folder = sharedFolder(dir, "shared", folderOwner);
  const std::string target = dir.file("target.txt");
  writeFile(target, "not for the report");
  ASSERT_EQ(::chmod(target.c_str(), 0666), 0);  // it would take the report
  const std::string link = folder + "/REPORT.TXT";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  ASSERT_EQ(::lchown(link.c_str(), linkOwner, -1), 0);

  const RunResult run = runQuilmar({kTrackingName, "report.txt"},
                                   {.workDir = folder, .asUnprivilegedUser = true});
  EXPECT_EQ(run.console, "");
  EXPECT_EQ(run.exitStatus, 0);
  // The report went where a new file of the typed name goes; the link and
  // what it leads to are untouched.
  EXPECT_EQ(readFile(target), "not for the report");
  struct stat report;
  ASSERT_EQ(::lstat((folder + "/report.txt").c_str(), &report), 0);
  EXPECT_TRUE(S_ISREG(report.st_mode));

  // Owned by the folder's owner, the same link is taken.
  ::unlink((folder + "/report.txt").c_str());
  ASSERT_EQ(::lchown(link.c_str(), folderOwner, -1), 0);
  const RunResult owners = runQuilmar({kTrackingName, "report.txt"},
                                      {.workDir = folder, .asUnprivilegedUser = true});
  EXPECT_EQ(owners.exitStatus, 0);
  EXPECT_NE(readFile(target), "not for the report");
  EXPECT_FALSE(fileExists(folder + "/report.txt"));
}

// Guards that what is opened is what the link rule checked: the program is
// stopped at the open of the tracking file it matched (by the fault
// library), the match, or a folder on its way, is swapped for a link that
// another user planted to a file the report must never show, and the
// program goes on. It reads the file it checked, or refuses; it never
// follows the link.
TEST(HostileInput, ALinkSwappedInAfterTheMatchIsNeverFollowed) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "planting a link owned by another user takes root";
  TempDir dir;
  const std::string folder = sharedFolder(dir, "shared", 54321);
  ASSERT_EQ(::mkdir((folder + "/sub").c_str(), 0755), 0);
  writeFile(folder + "/sub/" + kTrackingName, kSmallTrackingFile);
  ASSERT_EQ(::mkdir(dir.file("private").c_str(), 0700), 0);
  const std::string secret = dir.file("private/") + kTrackingName;
  writeFile(secret, "12-01-26,08:27,SECRET,x,26\r\n12-01-26,08:27,SECRET,x,26\r\n");
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  for (const auto& [link, target] : {std::pair{"planted", secret},
                                     std::pair{"plantedFolder", dir.file("private")}}) {
    ASSERT_EQ(::symlink(target.c_str(), (folder + "/" + link).c_str()), 0);
    ASSERT_EQ(::lchown((folder + "/" + link).c_str(), 54322, -1), 0);
  }
  struct Case {
    const char* typed;
    const char* swapped;  // the entry swapped with `link` in the shared folder
    const char* link;
    int status;
  };
  const Case cases[] = {
      {"DOORS.TRK", kTrackingName, "planted", 75},     // the match itself: refused
      {"SUB/DOORS.TRK", "sub", "plantedFolder", 0},  // a folder on the way: the one entered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    StartedRun run({c.typed, kReportName},
                   {.workDir = folder, .faults = {std::string("QUILMAR_TEST_OPEN_STOPS_AT=") +
                                                  kTrackingName}});
    ASSERT_TRUE(run.waitUntilStopped());
    const std::string swapped = folder + "/" + c.swapped, link = folder + "/" + c.link;
    ASSERT_EQ(::renameat2(AT_FDCWD, swapped.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE), 0);
    const RunResult result = run.finish();
    ASSERT_EQ(::renameat2(AT_FDCWD, swapped.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE), 0);
    EXPECT_EQ(result.exitStatus, c.status) << result.console;
    const std::string report = fileExists(folder + "/" + kReportName)
                                   ? readFile(folder + "/" + kReportName)
                                   : std::string();
    EXPECT_EQ(report.find("SECRET"), std::string::npos);
    EXPECT_EQ(report.find("CHESS") != std::string::npos, c.status == 0);
    ::unlink((folder + "/" + kReportName).c_str());
  }
}

TEST(HostileInput, ALinkOfTheUsersOwnInASharedFolderIsAMatch) {
  TempDir dir;
  const std::string folder = sharedFolder(dir, "shared", ::geteuid());
  const std::string target = dir.file("target.txt");
  writeFile(target, "");
  ASSERT_EQ(::symlink(target.c_str(), (folder + "/REPORT.TXT").c_str()), 0);
  const RunResult run = runQuilmar({kTrackingName, "report.txt"}, {.workDir = folder});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(readFile(target), "");
  EXPECT_FALSE(fileExists(folder + "/report.txt"));
}

TEST(HostileInput, APipeWithoutReaderAsTheReportFailsWithoutWaiting) {
  TempDir dir;
  writeFile(dir.file(kTrackingName), kSmallTrackingFile);
  ASSERT_EQ(::mkfifo(dir.file(kReportName).c_str(), 0644), 0);
  const Listing before = listDirectory(dir.path());
  const RunResult run = runOn(dir, kTrackingName, 10);
  EXPECT_EQ(maskPlaces(run.console), errorReport("Path/File access error"));
  EXPECT_EQ(run.exitStatus, 75);
  EXPECT_EQ(listDirectory(dir.path()), before);
}

// ---------------------------------------------------------------------------
// A file cut short while it is read.

// Whether some process has `path` open and has read past its start.
bool someoneIsReading(const std::string& path) {
  std::error_code ignored;
  for (const auto& process : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string pid = process.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    for (const auto& fd :
         std::filesystem::directory_iterator(process.path() / "fd", ignored)) {
      if (std::filesystem::read_symlink(fd.path(), ignored) != path) continue;
      std::FILE* info =
          std::fopen(("/proc/" + pid + "/fdinfo/" + fd.path().filename().string()).c_str(), "r");
      if (info == nullptr) continue;
      long long position = 0;
      const bool read = std::fscanf(info, "pos: %lld", &position) == 1 && position > 0;
      std::fclose(info);
      if (read) return true;
    }
  }
  return false;
}

TEST(HostileInput, AFileCutShortWhileItIsReadEndsThereAsAnyShortFile) {
  TempDir dir;
  const std::string path = dir.file(kTrackingName);
  // 18-byte records, so that the blocks the program reads do not end
  // between records as a rule.
  writeRepeated(path, "", "12-01-26,8,AB,,1\r\n", 3'000'000);
  std::atomic<bool> cut = false;
  std::thread cutter([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (someoneIsReading(path)) {
        cut = ::truncate(path.c_str(), 1000) == 0;
        return;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  Listing before = listDirectory(dir.path());
  const RunResult run = runOn(dir);
  cutter.join();
  EXPECT_EQ(run.standardError, "");
  if (run.exitStatus == 62) {
    EXPECT_EQ(maskPlaces(run.console), errorReport("Input past end of file"));
    EXPECT_FALSE(fileExists(dir.file(kReportName)));
  } else {
    // The cut came after the program had read its last block, or between
    // two records: the report is whole.
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.console, "");
    EXPECT_TRUE(fileExists(dir.file(kReportName)));
  }
  // The tracking file was changed by the test itself.
  Listing after = listDirectory(dir.path());
  before.erase(kTrackingName);
  after.erase(kTrackingName);
  expectOnlyReportTouched(before, after, kReportName);
  std::printf("[ measure  ] file cut to 1000 bytes while read: %s, status %d\n",
              cut ? "cut" : "not cut in time", run.exitStatus);
}

}  // namespace
}  // namespace quilmar::testing
