# Cross-builds the Windows console executable with Debian's MinGW-w64 tools:
#   cmake -S . -B build/windows --toolchain cmake/toolchains/windows.cmake
# or: cmake --preset windows
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

include("${CMAKE_CURRENT_LIST_DIR}/../windows.cmake")
if(NOT VASK_MINGW_CXX OR NOT VASK_MINGW_WINDRES)
  message(FATAL_ERROR "The .exe needs ${VASK_MINGW_TRIPLE}-g++ and "
                      "${VASK_MINGW_TRIPLE}-windres "
                      "(Debian: g++-mingw-w64-x86-64)")
endif()
set(CMAKE_CXX_COMPILER "${VASK_MINGW_CXX}")
set(CMAKE_RC_COMPILER "${VASK_MINGW_WINDRES}")

set(CMAKE_FIND_ROOT_PATH "/usr/${VASK_MINGW_TRIPLE}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Lets the tests run the .exe here, where wine is installed.
if(VASK_WINE AND VASK_WINE_PRELOADER)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${VASK_WINE}")
endif()
