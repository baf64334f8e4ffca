# Cross-builds the game for 64-bit ARM Linux (a Raspberry Pi, an ARM laptop
# or server) with Debian's cross compiler:
#   cmake -S . -B build/arm64 --toolchain cmake/toolchains/arm64.cmake
# Its tests run the game under qemu-user, where it is installed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

include("${CMAKE_CURRENT_LIST_DIR}/../arm64.cmake")
if(NOT VASK_ARM64_CXX)
  message(FATAL_ERROR "The ARM game needs ${VASK_ARM64_TRIPLE}-g++ "
                      "(Debian: g++-aarch64-linux-gnu)")
endif()
set(CMAKE_CXX_COMPILER "${VASK_ARM64_CXX}")

set(CMAKE_FIND_ROOT_PATH "${VASK_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

if(VASK_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${VASK_QEMU_AARCH64}" -L
                                    "${VASK_ARM64_SYSROOT}")
endif()
