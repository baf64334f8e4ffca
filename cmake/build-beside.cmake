# vask_build_beside(NAME DIR TOOLCHAIN BUILD_TYPE [-DVAR=VALUE...]): builds
# the game again in DIR, with the toolchain file cmake/TOOLCHAIN, the same
# warnings and the tools already found (the -D settings), as part of a native
# build, so that the tests of that other build (the Windows .exe, the web
# page) run with the native ones.
include(ExternalProject)
function(vask_build_beside name dir toolchain build_type)
  ExternalProject_Add(
    "${name}"
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${dir}"
    CMAKE_ARGS
      "-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/${toolchain}"
      "-DCMAKE_BUILD_TYPE=${build_type}"
      -DBUILD_TESTING=OFF
      "-DVASK_WARNINGS=${VASK_WARNINGS}"
      "-DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}"
      ${ARGN}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
endfunction()
