# Cross-compiling for 32-bit ARM Linux (Debian's armhf: ARMv7, hardware
# floating point, as on a Raspberry Pi under its 32-bit system) with
# Debian's g++-arm-linux-gnueabihf:
#   cmake -S . -B build-armhf -DBUILD_TESTING=OFF \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
# The program then runs under qemu-arm with
# QEMU_LD_PREFIX=/usr/arm-linux-gnueabihf, where the target's loader and C
# library live.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# What GCC says on this target only and not about our code (the ABI note
# of GCC 7.1, a -Wrestrict false alarm) is silenced by CMakeLists.txt for
# every 32-bit ARM build, whatever CMAKE_CXX_FLAGS the build passes.

# Lets CMake run target programs (try_run, test discovery) through QEMU.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/arm-linux-gnueabihf)
