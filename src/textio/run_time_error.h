// Run-time errors: the one way any part of QUILMAR reports a failure, and the
// two endings of the program (the failure ending and the normal ending).
#ifndef QUILMAR_TEXTIO_RUN_TIME_ERROR_H_
#define QUILMAR_TEXTIO_RUN_TIME_ERROR_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace quilmar {

/// The error numbers QUILMAR raises. The number is what the user's report
/// names (through its message) and what the process exits with. A failure
/// is raised with one of these names; a bare number does not compile.
enum ErrorNumber : uint16_t {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kSubscriptOutOfRange = 9,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kOutOfStringSpace = 14,
  kDeviceTimeout = 24,
  kDeviceFault = 25,
  kOutOfPaper = 27,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

/// A failure in flight: its error number and the place it was raised from.
/// Thrown by raiseRunTimeError and caught only by the program's entry, which
/// runs the failure ending; no other code catches it.
struct RunTimeError {
  ErrorNumber number;
  /// Offset of the raising call site within the program image: the report
  /// shows it as "HHHH:LLLL" (high and low 16 bits), which `addr2line -e
  /// quilmar 0xHHHHLLLL` turns back into a source position.
  uint32_t place;
};

/// Abandons the operation in progress with error `number`. Never returns.
/// Kept out of line so that the call site it records is the caller's.
[[noreturn]] __attribute__((noinline)) void raiseRunTimeError(ErrorNumber number);

/// Error 7, "Out of memory", for a std::bad_alloc caught by the program's
/// entry, placed at the caller: memory the language could not get ends a
/// run as every other failure does.
[[gnu::noinline]] RunTimeError outOfMemoryFailure();

/// The message text of an error number; "Unprintable error" for a number
/// without an entry.
std::string_view errorMessage(uint16_t number);

/// The nine place characters of a report: four hex digits, a colon, four
/// hex digits, in capitals.
std::string formatErrorPlace(uint32_t place);

/// The complete bytes of the error report for `error`: CR LF, the message,
/// " in ", "module ", "QUILMAR ", " at address ", the place, CR LF.
std::string formatErrorReport(const RunTimeError& error);

/// Closes every open file, writing pending output first. A close that fails
/// releases its file and raises; calling again resumes with the rest.
void closeAllFiles();

/// The failure ending: the report, the closing of all files (a failure there
/// gives a further report and closing resumes), the pause at an interactive
/// console, once, after the last report. Returns the exit status: the number
/// of the first failure.
int runFailureEnding(const RunTimeError& first);

/// The normal ending: error state 0 and every open file closed. Returns the
/// exit status 0; a failure while closing raises as anywhere else.
int endProgram();

/// The number of the error being reported; 0 while running normally.
uint16_t errorState();

/// Puts the error state back to running, for a fresh run in the same process.
void resetErrorState();

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_RUN_TIME_ERROR_H_
