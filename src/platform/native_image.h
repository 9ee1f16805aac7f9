// The seam to the loader: where the program image that holds a code address
// was put, so that a failure's place is the same in every run of one build.
#ifndef QUILMAR_PLATFORM_NATIVE_IMAGE_H_
#define QUILMAR_PLATFORM_NATIVE_IMAGE_H_

#include <cstdint>

namespace quilmar {

/// The address at which the loaded image holding `codeAddress` starts; 0
/// when the loader cannot tell.
uintptr_t imageBaseOf(uintptr_t codeAddress);

}  // namespace quilmar

#endif  // QUILMAR_PLATFORM_NATIVE_IMAGE_H_
