# Included before project(): a build tree inside the source tree would mix
# generated files into the sources, so refuse it early.
if(CMAKE_SOURCE_DIR STREQUAL CMAKE_BINARY_DIR)
  message(FATAL_ERROR
    "In-source builds are not supported. Use a build folder, for example:\n"
    "  cmake --preset dev\n"
    "and remove the CMakeCache.txt and CMakeFiles/ just made here.")
endif()
