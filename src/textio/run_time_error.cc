#include "textio/run_time_error.h"

#include <cstdint>

#include "platform/native_image.h"

namespace quilmar {

namespace {

struct MessageEntry {
  ErrorNumber number;
  std::string_view text;
};

constexpr MessageEntry kMessages[] = {
    {kIllegalFunctionCall, "Illegal function call"},
    {kOverflow, "Overflow"},
    {kOutOfMemory, "Out of memory"},
    {kSubscriptOutOfRange, "Subscript out of range"},
    {kDivisionByZero, "Division by zero"},
    {kTypeMismatch, "Type mismatch"},
    {kOutOfStringSpace, "Out of string space"},
    {kDeviceTimeout, "Device timeout"},
    {kDeviceFault, "Device fault"},
    {kOutOfPaper, "Out of paper"},
    {kFileNotFound, "File not found"},
    {kBadFileMode, "Bad file mode"},
    {kDeviceIoError, "Device I/O error"},
    {kDiskFull, "Disk full"},
    {kInputPastEndOfFile, "Input past end of file"},
    {kBadFileName, "Bad file name"},
    {kTooManyFiles, "Too many files"},
    {kDeviceUnavailable, "Device unavailable"},
    {kPermissionDenied, "Permission denied"},
    {kDiskNotReady, "Disk not ready"},
    {kDiskMediaError, "Disk-media error"},
    {kPathFileAccessError, "Path/File access error"},
    {kPathNotFound, "Path not found"},
};

// An address inside the call instruction that `returnAddress` follows, so
// that addr2line names the line of the call, not the line after it.
uintptr_t callInstructionBefore(uintptr_t returnAddress) {
#if defined(__arm__)
  // 32-bit ARM. A return into Thumb code has bit 0 set, which marks the
  // instruction set and is no part of the address; the call before it is a
  // 4-byte BL or a 2-byte BLX, so two bytes back from the cleared address
  // lie inside it either way. A return into ARM code follows a 4-byte call.
  if ((returnAddress & 1) != 0) return (returnAddress & ~uintptr_t{1}) - 2;
  return returnAddress - 4;
#else
  // x86-64 and ARM64: every call ends at its return address, so the byte
  // before is the call's own.
  return returnAddress - 1;
#endif
}

// The offset of the call that `returnAddress` follows within the loaded
// image that holds it, so that the place is the same in every run of one
// build whatever address the loader chose.
uint32_t placeOfReturnAddress(void* returnAddress) {
  const uintptr_t address = callInstructionBefore(reinterpret_cast<uintptr_t>(returnAddress));
  return static_cast<uint32_t>(address - imageBaseOf(address));
}

constexpr std::string_view kUnprintableError = "Unprintable error";

// The report's bytes beside its message, and the longest message: the
// report's room holds them all.
constexpr std::string_view kReportFrame = "\r\n in module QUILMAR  at address HHHH:LLLL\r\n";
constexpr size_t kPlaceSize = 9;

constexpr size_t longestMessage() {
  size_t longest = kUnprintableError.size();
  for (const MessageEntry& entry : kMessages)
    if (entry.text.size() > longest) longest = entry.text.size();
  return longest;
}
static_assert(kReportFrame.size() + longestMessage() <= ErrorReportBytes::kCapacity);

// Writes the place's nine characters at `text`.
void putErrorPlace(uint32_t place, char* text) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  text[4] = ':';
  for (int i = 0; i < 4; ++i) {
    text[3 - i] = kHexDigits[(place >> (16 + 4 * i)) & 0xF];
    text[8 - i] = kHexDigits[(place >> (4 * i)) & 0xF];
  }
}

}  // namespace

void raiseRunTimeError(ErrorNumber number) {
  throw RunTimeError{number, placeOfReturnAddress(__builtin_return_address(0))};
}

RunTimeError outOfMemoryFailure() {
  return RunTimeError{kOutOfMemory, placeOfReturnAddress(__builtin_return_address(0))};
}

std::string_view errorMessage(uint16_t number) {
  for (const MessageEntry& entry : kMessages)
    if (entry.number == number) return entry.text;
  return kUnprintableError;
}

std::string formatErrorPlace(uint32_t place) {
  std::string text(kPlaceSize, ':');
  putErrorPlace(place, text.data());
  return text;
}

ErrorReportBytes formatErrorReport(const RunTimeError& error) {
  // Part by part into the fixed room: no string is made.
  ErrorReportBytes report;
  const auto append = [&report](std::string_view part) {
    part.copy(report.bytes + report.size, part.size());
    report.size += part.size();
  };
  append("\r\n");
  append(errorMessage(error.number));
  append(" in ");
  append("module ");
  append("QUILMAR ");
  append(" at address ");
  putErrorPlace(error.place, report.bytes + report.size);
  report.size += kPlaceSize;
  append("\r\n");
  return report;
}

}  // namespace quilmar
