// The seam to what the platform's users are used to reading, where the
// companion programs speak to them: how the parts of a path are separated.
#ifndef QUILMAR_PLATFORM_NATIVE_CONVENTIONS_H_
#define QUILMAR_PLATFORM_NATIVE_CONVENTIONS_H_

namespace quilmar {

/// Whether a backslash separates the parts of a path, as '/' does (Windows),
/// rather than being a byte of a name (POSIX).
bool backslashSeparatesPaths();

}  // namespace quilmar

#endif  // QUILMAR_PLATFORM_NATIVE_CONVENTIONS_H_
