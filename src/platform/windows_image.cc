// The loader seam on Windows: GetModuleHandleExW finds the module that
// holds an address; its handle is the address it was loaded at. The offset
// from it is a relative virtual address, which addr2line takes once the
// image base of the file (0x140000000 for quilmar.exe) is added.
#include <windows.h>

#include "platform/native_image.h"

namespace quilmar {

uintptr_t imageBaseOf(uintptr_t codeAddress) {
  HMODULE module = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(codeAddress), &module))
    return 0;
  return reinterpret_cast<uintptr_t>(module);
}

}  // namespace quilmar
