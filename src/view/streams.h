// The byte streams quilmar-view reads and writes: a report file or
// standard input, standard output and standard error. Each platform
// supplies them (posix_streams.cc, windows_streams.cc).
#ifndef QUILMAR_VIEW_STREAMS_H_
#define QUILMAR_VIEW_STREAMS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quilmar::view {

/// An open input: a file or standard input, by the system's descriptor or
/// handle.
struct InputStream {
  intptr_t handle = -1;
  bool ownsHandle = false;
};

/// Sets the standard streams to pass bytes unchanged (no line-end
/// translation), before anything is read or written.
void prepareStandardStreams();

/// Opens the file `path` for reading into `input`; on failure returns false
/// with the reason, as the system words it, in `reason`.
bool openInputStream(const std::string& path, InputStream& input, std::string& reason);

/// Standard input.
InputStream standardInput();

/// Closes an input opened by openInputStream.
void closeInputStream(InputStream& input);

/// Reads what is there, up to `size` bytes, into `buffer`: the number of
/// bytes, 0 at the end, or -1 with the reason in `reason`.
long long readInputStream(InputStream& input, char* buffer, std::size_t size, std::string& reason);

/// The reason given when a write takes no bytes at all: the system reports
/// no error then, and the output will take nothing more.
inline constexpr std::string_view kNothingWrittenReason = "a write took no bytes";

/// Writes all of `bytes` to standard output; on failure returns false with
/// the reason in `reason`.
bool writeStandardOutput(std::string_view bytes, std::string& reason);

/// Writes `bytes` to standard error as far as it takes them, giving up
/// where a write fails or takes nothing.
void writeStandardError(std::string_view bytes);

/// Whether standard output is a terminal.
bool standardOutputIsTerminal();

/// Readies a terminal on standard output for the colour escapes, where it
/// must be asked to take them (a Windows console); false when it cannot
/// take them. What it changes is put back by restoreStandardStreams.
bool turnOnTerminalEscapes();

/// Puts back what turnOnTerminalEscapes changed, once the output is done.
void restoreStandardStreams();

}  // namespace quilmar::view

#endif  // QUILMAR_VIEW_STREAMS_H_
