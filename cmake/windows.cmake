# The Windows .exe: the MinGW-w64 cross tools and wine, found in one place,
# by the toolchain file toolchains/windows.cmake and by the native build,
# which builds the .exe beside itself for its tests (vask_windows_beside)
# and hands what it found on. Sets vask_windows_missing to what is
# missing, if any.
set(VASK_MINGW_TRIPLE x86_64-w64-mingw32 CACHE STRING
    "The MinGW-w64 target whose cross tools build the .exe")
find_program(VASK_MINGW_CXX "${VASK_MINGW_TRIPLE}-g++")
find_program(VASK_MINGW_WINDRES "${VASK_MINGW_TRIPLE}-windres")
# Runs the cross-built .exe for the tests. Without its preloader, wine
# lets the kernel place the program's first mappings, and now and then one
# lands where wine must map its shared user data: the program then never
# starts ("failed to map the shared user data", exit status 1).
find_program(VASK_WINE wine)
find_program(VASK_WINESERVER wineserver)
find_program(VASK_WINE_PRELOADER NAMES wine64-preloader wine-preloader
             PATHS /usr/lib/wine /usr/lib64/wine /usr/lib/x86_64-linux-gnu/wine)

set(vask_windows_missing "")
if(NOT VASK_MINGW_CXX OR NOT VASK_MINGW_WINDRES OR NOT VASK_WINE
   OR NOT VASK_WINESERVER OR NOT VASK_WINE_PRELOADER)
  string(CONCAT vask_windows_missing "${VASK_MINGW_TRIPLE}-g++, "
         "${VASK_MINGW_TRIPLE}-windres, wine, its server and its preloader")
endif()

# Cross-builds the .exe beside a native build, so that its tests run with
# the native ones. Sets vask_windows_exe to where it lands.
macro(vask_windows_beside)
  set(vask_windows_dir "${CMAKE_BINARY_DIR}/windows")
  set(vask_windows_exe "${vask_windows_dir}/vask-rpg.exe")
  if(NOT vask_windows_missing)
    include("${PROJECT_SOURCE_DIR}/cmake/build-beside.cmake")
    vask_build_beside(vask-rpg-windows "${vask_windows_dir}" windows.cmake
      Release "-DVASK_MINGW_CXX=${VASK_MINGW_CXX}"
      "-DVASK_MINGW_WINDRES=${VASK_MINGW_WINDRES}" "-DVASK_WINE=${VASK_WINE}"
      "-DVASK_WINESERVER=${VASK_WINESERVER}"
      "-DVASK_WINE_PRELOADER=${VASK_WINE_PRELOADER}")
  endif()
endmacro()
