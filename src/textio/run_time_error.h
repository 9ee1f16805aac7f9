// Run-time errors: the one way any part of QUILMAR reports a failure, and the
// report that names one. The program's endings, which close the files and
// report to the user, are textio/program_endings.h.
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
/// Thrown by raiseRunTimeError. The program's entry (runProgram) catches it
/// and runs the failure ending; quilmar-check (check/tracking_check) catches
/// it to tell what quilmar would do with the file. Besides those, only the
/// reading of a large file in pieces catches it, and only to give a piece
/// up: a piece that cannot be placed or read to its end (the join's
/// placing, the piece reader, the check in pieces) is read again in turn
/// by the one-pass reader or check, which meets the same failure and
/// raises it at its place. No other code catches it.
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

/// An error report's bytes, held in place: made with nothing allocated, so
/// that the report can be written when memory has run out.
struct ErrorReportBytes {
  /// The longest report: the longest message and the fixed words around it.
  static constexpr size_t kCapacity = 80;
  char bytes[kCapacity];
  size_t size = 0;
  std::string_view text() const { return {bytes, size}; }
};

/// The complete bytes of the error report for `error`: CR LF, the message,
/// " in ", "module ", "QUILMAR ", " at address ", the place, CR LF.
ErrorReportBytes formatErrorReport(const RunTimeError& error);

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_RUN_TIME_ERROR_H_
