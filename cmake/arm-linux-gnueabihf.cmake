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

# GCC notes, for every std::map iterator passed by value, that GCC 7.1
# changed how such arguments are passed on ARM; nothing here mixes code of
# older compilers, so the notes say nothing about this build.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)

# Lets CMake run target programs (try_run, test discovery) through QEMU.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/arm-linux-gnueabihf)
