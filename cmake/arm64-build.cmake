# Cross-builds the ARM game beside a native build, static as the .tar.gz
# ships it, so that its tests run with the native ones under qemu-user. Sets
# vask_arm64_exe to where it lands, or (from arm64-tools.cmake)
# vask_arm64_missing when a tool for it is missing.
include("${PROJECT_SOURCE_DIR}/cmake/arm64-tools.cmake")

set(vask_arm64_dir "${CMAKE_BINARY_DIR}/arm64")
set(vask_arm64_exe "${vask_arm64_dir}/vask-rpg")

if(NOT vask_arm64_missing)
  include("${PROJECT_SOURCE_DIR}/cmake/build-beside.cmake")
  vask_build_beside(vask-rpg-arm64 "${vask_arm64_dir}" aarch64-linux-gnu.cmake
    Release -DVASK_STATIC_RUNTIME=ON "-DVASK_ARM64_CXX=${VASK_ARM64_CXX}"
    "-DVASK_QEMU_AARCH64=${VASK_QEMU_AARCH64}"
    "-DVASK_ARM64_SYSROOT=${VASK_ARM64_SYSROOT}")
endif()
