# Debian's aarch64 cross compiler and qemu-user, found in one place: by the
# toolchain file aarch64-linux-gnu.cmake, and by arm64-build.cmake for the
# game built beside a native build, which hands what it found on to that
# build. Sets vask_arm64_missing to what is missing, if any.
set(VASK_ARM64_TRIPLE aarch64-linux-gnu CACHE STRING
    "The GNU target whose cross tools build the ARM game")
find_program(VASK_ARM64_CXX "${VASK_ARM64_TRIPLE}-g++")
# Runs the ARM game for the tests; the libraries of a dynamically linked
# one are the cross compiler's, under this root.
find_program(VASK_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
set(VASK_ARM64_SYSROOT "/usr/${VASK_ARM64_TRIPLE}" CACHE PATH
    "Where the ARM C and C++ libraries are, for linking and for qemu")

set(vask_arm64_missing "")
if(NOT VASK_ARM64_CXX OR NOT VASK_QEMU_AARCH64)
  set(vask_arm64_missing "${VASK_ARM64_TRIPLE}-g++ and qemu-aarch64")
endif()
