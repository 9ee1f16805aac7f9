// What POSIX users read: '/' alone separates a path's parts.
#include "platform/native_conventions.h"

namespace quilmar {

bool backslashSeparatesPaths() { return false; }

}  // namespace quilmar
