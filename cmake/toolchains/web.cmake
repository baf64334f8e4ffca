# Builds the game as a WebAssembly module for the web page, with clang's
# wasm32-wasi target and Debian's WASI C library and libc++:
#   cmake --preset web
# or: cmake -S . -B build/web --toolchain cmake/toolchains/web.cmake
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
# Platform/WASI.cmake, beside this file.
list(APPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")

include("${CMAKE_CURRENT_LIST_DIR}/../web.cmake")
if(vask_web_missing)
  message(FATAL_ERROR "The web page needs ${vask_web_missing}")
endif()
set(CMAKE_CXX_COMPILER "${VASK_WASI_CXX}")
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_SYSROOT "${VASK_WASI_SYSROOT}")
# The game throws nothing, and the module carries no names it does not need.
set(CMAKE_CXX_FLAGS_INIT -fno-exceptions)
# The page is downloaded whole: the smallest module (-Oz) also starts fastest
# (bench/web.mjs compares it with -O2).
# As a cache entry: CMake appends its own -Os to an _INIT value, and the
# later flag would win.
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -DNDEBUG" CACHE STRING
    "Flags used by the compiler in MinSizeRel builds")
set(CMAKE_EXE_LINKER_FLAGS_INIT -Wl,--strip-all)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
