# vask_build_beside(NAME DIR TOOLCHAIN BUILD_TYPE [-DVAR=VALUE...]): builds
# the game again in DIR, with the toolchain file cmake/toolchains/TOOLCHAIN,
# the same
# warnings and the tools already found (the -D settings), as part of a native
# build, so that the tests of that other build (the Windows .exe, the web
# page) run with the native ones. The native build's CXXFLAGS, CPPFLAGS and
# LDFLAGS are its compiler's (a distribution's, say): MinGW, wasm-ld and the
# ARM compiler get none of them, only their toolchain file's.
include(ExternalProject)
function(vask_build_beside name dir toolchain build_type)
  set(unset "")
  foreach(variable IN ITEMS CFLAGS CXXFLAGS CPPFLAGS LDFLAGS)
    list(APPEND unset "--unset=${variable}")
  endforeach()
  ExternalProject_Add(
    "${name}"
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${dir}"
    CMAKE_COMMAND "${CMAKE_COMMAND}" -E env ${unset} "${CMAKE_COMMAND}"
    CMAKE_ARGS
      "-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/${toolchain}"
      "-DCMAKE_BUILD_TYPE=${build_type}"
      -DBUILD_TESTING=OFF
      "-DVASK_WARNINGS=${VASK_WARNINGS}"
      "-DVASK_WARNINGS_AS_ERRORS=${VASK_WARNINGS_AS_ERRORS}"
      ${ARGN}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
endfunction()
