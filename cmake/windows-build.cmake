# Cross-builds the Windows .exe beside a native build, so that its tests run
# with the native ones. Sets vask_windows_exe to where it lands, or (from
# mingw-tools.cmake) vask_windows_missing when a tool for it is missing.
include("${PROJECT_SOURCE_DIR}/cmake/mingw-tools.cmake")

set(vask_windows_dir "${CMAKE_BINARY_DIR}/windows")
set(vask_windows_exe "${vask_windows_dir}/vask-rpg.exe")

if(NOT vask_windows_missing)
  include("${PROJECT_SOURCE_DIR}/cmake/build-beside.cmake")
  vask_build_beside(vask-rpg-windows "${vask_windows_dir}" mingw-w64.cmake
    Release "-DVASK_MINGW_CXX=${VASK_MINGW_CXX}"
    "-DVASK_MINGW_WINDRES=${VASK_MINGW_WINDRES}" "-DVASK_WINE=${VASK_WINE}"
    "-DVASK_WINESERVER=${VASK_WINESERVER}"
    "-DVASK_WINE_PRELOADER=${VASK_WINE_PRELOADER}")
endif()
