# Cross-builds the Windows console executable with Debian's MinGW-w64 tools:
#   cmake -S . -B build/mingw --toolchain cmake/mingw-w64.cmake
# or: cmake --preset mingw
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
set(CMAKE_RC_COMPILER ${triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Lets the tests run the .exe here, where wine is installed.
include("${CMAKE_CURRENT_LIST_DIR}/wine.cmake")
if(VASK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${VASK_WINE}")
endif()
