# Cross-builds the Windows .exe beside a native build, so that its tests run
# with the native ones. Sets vask_windows_exe to where it lands, or
# vask_skip_reason when the MinGW-w64 cross compiler or wine is missing.
include("${PROJECT_SOURCE_DIR}/cmake/mingw-tools.cmake")

set(vask_windows_dir "${CMAKE_BINARY_DIR}/windows")
set(vask_windows_exe "${vask_windows_dir}/vask-rpg.exe")

if(NOT VASK_MINGW_CXX OR NOT VASK_MINGW_WINDRES OR NOT VASK_WINE
   OR NOT VASK_WINE_PRELOADER)
  set(vask_skip_reason "needs ${VASK_MINGW_TRIPLE}-g++, "
      "${VASK_MINGW_TRIPLE}-windres, wine and its preloader (Debian: "
      "g++-mingw-w64-x86-64 wine wine64 wine64-preloader)")
  string(REPLACE ";" "" vask_skip_reason "${vask_skip_reason}")
  message(STATUS "Windows tests skipped: ${vask_skip_reason}")
  return()
endif()

include("${PROJECT_SOURCE_DIR}/cmake/build-beside.cmake")
vask_build_beside(vask-rpg-windows "${vask_windows_dir}" mingw-w64.cmake Release
  "-DVASK_MINGW_CXX=${VASK_MINGW_CXX}"
  "-DVASK_MINGW_WINDRES=${VASK_MINGW_WINDRES}" "-DVASK_WINE=${VASK_WINE}"
  "-DVASK_WINE_PRELOADER=${VASK_WINE_PRELOADER}")
