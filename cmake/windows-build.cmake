# Cross-builds the Windows .exe beside a native build, so that its tests run
# with the native ones. Sets vask_windows_exe to where it lands, or
# vask_skip_reason when the MinGW-w64 cross compiler or wine is missing.
find_program(VASK_MINGW_CXX x86_64-w64-mingw32-g++)
find_program(VASK_MINGW_WINDRES x86_64-w64-mingw32-windres)
include("${PROJECT_SOURCE_DIR}/cmake/wine.cmake")

set(vask_windows_dir "${CMAKE_BINARY_DIR}/windows")
set(vask_windows_exe "${vask_windows_dir}/vask-rpg.exe")

if(NOT VASK_MINGW_CXX OR NOT VASK_MINGW_WINDRES OR NOT VASK_WINE)
  set(vask_skip_reason
      "needs x86_64-w64-mingw32-g++, x86_64-w64-mingw32-windres and wine")
  message(STATUS "Windows tests skipped: ${vask_skip_reason}")
  return()
endif()

include("${PROJECT_SOURCE_DIR}/cmake/build-beside.cmake")
vask_build_beside(vask-rpg-windows "${vask_windows_dir}" mingw-w64.cmake Release)
