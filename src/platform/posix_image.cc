// The loader seam on POSIX: dladdr(3).
#include <dlfcn.h>

#include "platform/native_image.h"

namespace quilmar {

uintptr_t imageBaseOf(uintptr_t codeAddress) {
  Dl_info info;
  if (::dladdr(reinterpret_cast<void*>(codeAddress), &info) == 0 || info.dli_fbase == nullptr)
    return 0;
  return reinterpret_cast<uintptr_t>(info.dli_fbase);
}

}  // namespace quilmar
