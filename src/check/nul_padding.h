// NUL padding: the run of NUL bytes that ends a file, as a file that was
// made to its full size before it was written holds, or one whose last
// blocks a crash left zero-filled. Followed through the file's bytes as
// they pass, in constant memory, so that a run longer than any window is
// told as one. What quilmar makes of the NULs (a further record, cut
// short) is its reader's to show.
#ifndef QUILMAR_CHECK_NUL_PADDING_H_
#define QUILMAR_CHECK_NUL_PADDING_H_

#include <cstdint>
#include <string_view>

namespace quilmar {

/// The run of NUL bytes at the end of the bytes taken so far.
struct NulRun {
  /// The offset of its first byte, and its length: a length of 0 when the
  /// bytes taken end in another byte, or none were taken, and then `start`
  /// is `end`.
  uint64_t start = 0;
  uint64_t length = 0;
  /// The offset after the last byte taken.
  uint64_t end = 0;
};

/// Takes `bytes`, the file's bytes from offset `run.end` on.
void takeBytes(NulRun& run, std::string_view bytes);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_NUL_PADDING_H_
