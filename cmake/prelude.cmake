# Included before project(): a build tree inside the source tree would mix
# generated files into the sources, so refuse it early.
if(CMAKE_SOURCE_DIR STREQUAL CMAKE_BINARY_DIR)
  message(FATAL_ERROR
    "In-source builds are not supported. Use a build folder, for example:\n"
    "  cmake --preset dev\n"
    "and remove the CMakeCache.txt and CMakeFiles/ just made here.")
endif()

# A game is built to be played: without a build type, build an optimised one.
if(NOT DEFINED CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING
      "Build type (Debug, Release, RelWithDebInfo or MinSizeRel)")
endif()
