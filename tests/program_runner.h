// Running the built quilmar binary as a user would, and the file helpers the
// whole-program tests share.
#ifndef QUILMAR_TESTS_PROGRAM_RUNNER_H_
#define QUILMAR_TESTS_PROGRAM_RUNNER_H_

#include <optional>
#include <string>
#include <vector>

#include "testing/test_support.h"

namespace quilmar::testing {

/// How to start the program.
struct RunOptions {
  /// The working directory of the run.
  std::string workDir = ".";
  /// A file-size limit in bytes (RLIMIT_FSIZE, with SIGXFSZ ignored), the
  /// way to make a medium fill up at an exact offset; negative for none.
  long long fileSizeLimit = -1;
  /// Runs as a user to whom permission bits apply: the tests' own user when
  /// it is not root; under root an unprivileged account, which runs a copy
  /// of the program from a folder that it can reach. A test that sets this
  /// first asks unprivilegedRunUnavailable() whether the run can be made.
  bool asUnprivilegedUser = false;
  /// A limit on the address space in bytes (RLIMIT_AS); negative for none.
  long long addressSpaceLimit = -1;
  /// Ends a run that takes longer than this many seconds with SIGALRM, so
  /// that a program waiting for good fails its test instead of hanging it;
  /// 0 for no limit.
  unsigned timeLimitSeconds = 0;
  /// The program to run; empty for quilmar.
  std::string program = {};
  /// The file standard input reads.
  std::string standardInput = "/dev/null";
  /// A file for standard output instead of the pipe `console` reads (for
  /// instance /dev/full); empty for the pipe.
  std::string standardOutput = {};
  /// Changes to the environment: "NAME=value" sets, "NAME" removes.
  std::vector<std::string> environment = {};
  /// Standard output goes into a pipe that nobody reads any more, instead
  /// of being collected.
  bool consoleIntoClosedPipe = false;
  /// Starts the program with standard input closed instead of reading
  /// `standardInput`, so that the first file it opens gets descriptor 0.
  bool standardInputClosed = false;
  /// A limit on the descriptors the program may hold (RLIMIT_NOFILE, as
  /// `ulimit -n`), counting the three standard ones, which are then the
  /// only ones it is started with; negative for none.
  long long openFileLimit = -1;
  /// The fault library's settings ("QUILMAR_TEST_...=value", see
  /// tests/faults/fault_shim.cc); when there are any, the library is
  /// preloaded into the program with them. A program that the test target
  /// cannot preload it into (no QUILMAR_FAULT_SHIM) throws.
  std::vector<std::string> faults = {};
};

/// What a run gave: its exit status and every byte of standard output.
/// Standard error is kept apart, since the program must never write to it.
struct RunResult {
  int exitStatus = -1;
  std::string console;
  std::string standardError;
  /// The run's peak resident set size in kilobytes (wait4's ru_maxrss). It
  /// counts the pages the child shared with this process when it was forked,
  /// so it is an upper bound of the program's own peak.
  long peakResidentKilobytes = -1;
};

/// Runs quilmar, or options.program, with `arguments`, every signal at its
/// default action, as a shell would start it.
RunResult runQuilmar(const std::vector<std::string>& arguments,
                     const RunOptions& options = {});

/// A run started as runQuilmar starts one and left going, for a test that
/// acts on the program while it runs; it is ended with SIGKILL if it still
/// runs when this goes.
class StartedRun {
 public:
  StartedRun(const std::vector<std::string>& arguments, const RunOptions& options = {});
  ~StartedRun();
  StartedRun(const StartedRun&) = delete;
  StartedRun& operator=(const StartedRun&) = delete;

  int pid() const { return child_; }
  /// Waits until the program has stopped (as the fault library's
  /// QUILMAR_TEST_OPEN_STOPS_AT stops it); false when it ended instead.
  bool waitUntilStopped();
  /// Whether the program has not ended yet (it may be stopped).
  bool isRunning();
  /// Sends `signal` (none for 0), lets a stopped program go on, and waits
  /// for the end: what runQuilmar gives, a signal's end as 128 + its
  /// number.
  RunResult finish(int signal = 0);

 private:
  int child_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  bool ended_ = false;
};

/// The lowest limit on the address space (RLIMIT_AS), to the page, at
/// which the program that `options` names is loaded at all with
/// `arguments`: below it the loader cannot map the program and its
/// libraries, and the run ends with 127 before any code of its own.
long long lowestLoadingAddressSpace(const std::vector<std::string>& arguments,
                                    RunOptions options);

/// `console` with every error place ("HHHH:LLLL" after " at address ")
/// replaced by "XXXX:XXXX", so that reports can be compared byte for byte.
std::string maskPlaces(std::string console);

/// The bytes of a run-time error report with its place masked.
std::string errorReport(const std::string& message);

/// A fresh directory, removed with everything in it when it goes.
using test_support::TempDir;

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
/// The names in directory `path`, without "." and "..", in byte order.
std::vector<std::string> directoryEntries(const std::string& path);
/// The fixture file `name` under tests/fixtures.
std::string fixture(const std::string& name);

/// The tracking file and the expected report of the golden case `name`
/// under tests/fixtures/report.
std::string goldenTracking(const std::string& name);
std::string goldenReport(const std::string& name);

/// Why a run with asUnprivilegedUser cannot be made in `workDir`, or "" when
/// it can. Not root: it always can. Root: it can when the account "nobody"
/// exists, root may switch to it, and as that account a run in `workDir`
/// starts the program's copy (tried with one run that opens no file).
std::string unprivilegedRunUnavailable(const std::string& workDir);

/// The user and group that a run with asUnprivilegedUser runs as: this
/// process's own when it is not root, else those of the account "nobody"
/// (none: a run cannot be made, as unprivilegedRunUnavailable says).
struct UserIds {
  unsigned uid = 0;
  unsigned gid = 0;
};
std::optional<UserIds> unprivilegedUserIds();

/// The environment changes that preload the fault library
/// (tests/faults/fault_shim.cc) with `faults`, its variables, set; none when
/// there are no faults. RunOptions::faults uses it; a test that starts a
/// program by itself sets these.
std::vector<std::string> faultLibraryEnvironment(const std::vector<std::string>& faults);

/// The fault of a process that has as many files open as its limit allows:
/// the fault library takes every descriptor left once the program is
/// loaded (set a low openFileLimit beside it).
inline constexpr char kNoDescriptorLeft[] = "QUILMAR_TEST_TAKE_ALL_DESCRIPTORS=1";

}  // namespace quilmar::testing

#endif  // QUILMAR_TESTS_PROGRAM_RUNNER_H_
