# The ARM game: Debian's aarch64 cross compiler and qemu-user, found in one
# place, by the toolchain file toolchains/arm64.cmake and by the native
# build, which builds the game beside itself for its tests
# (vask_arm64_beside) and hands what it found on. Sets vask_arm64_missing
# to what is missing, if any.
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

# Cross-builds the ARM game beside a native build, static as the .tar.gz
# ships it, so that its tests run with the native ones under qemu-user.
# Sets vask_arm64_exe to where it lands.
macro(vask_arm64_beside)
  set(vask_arm64_dir "${CMAKE_BINARY_DIR}/arm64")
  set(vask_arm64_exe "${vask_arm64_dir}/vask-rpg")
  if(NOT vask_arm64_missing)
    include("${PROJECT_SOURCE_DIR}/cmake/build-beside.cmake")
    vask_build_beside(vask-rpg-arm64 "${vask_arm64_dir}" arm64.cmake
      Release -DVASK_STATIC_RUNTIME=ON "-DVASK_ARM64_CXX=${VASK_ARM64_CXX}"
      "-DVASK_QEMU_AARCH64=${VASK_QEMU_AARCH64}"
      "-DVASK_ARM64_SYSROOT=${VASK_ARM64_SYSROOT}")
  endif()
endmacro()
