// What Windows users read: '\' separates a path's parts as '/' does.
#include "platform/native_conventions.h"

namespace quilmar {

bool backslashSeparatesPaths() { return true; }

}  // namespace quilmar
