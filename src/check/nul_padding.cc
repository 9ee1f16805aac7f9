#include "check/nul_padding.h"

namespace quilmar {

void takeBytes(NulRun& run, std::string_view bytes) {
  // Looked at from the end: the usual bytes end in another byte at once.
  const size_t last = bytes.find_last_not_of('\0');
  const uint64_t from = run.end;
  run.end += bytes.size();
  // A run that goes on keeps its start: without one, `start` is where
  // these bytes start.
  if (last == std::string_view::npos) {
    run.length += bytes.size();
  } else {
    run.start = from + last + 1;
    run.length = bytes.size() - last - 1;
  }
}

}  // namespace quilmar
