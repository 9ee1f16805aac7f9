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

# Two things GCC 12 says on this target only, neither about our code: a
# note, for every std::map iterator passed by value, that GCC 7.1 changed
# how such arguments are passed on ARM (nothing here mixes code of older
# compilers), and -Wrestrict on std::string's own operator+ (GCC bug
# 105329, a false alarm that 32-bit targets meet). The same code builds
# on x86-64 with every warning on.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi -Wno-restrict")

# Lets CMake run target programs (try_run, test discovery) through QEMU.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/arm-linux-gnueabihf)
