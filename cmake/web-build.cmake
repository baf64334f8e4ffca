# Builds the web page beside a native build, so that its tests run with the
# native ones. Sets vask_web_async_wasm and vask_web_page to what it makes,
# or (from web-tools.cmake) vask_web_missing when a tool for it is missing.
include("${PROJECT_SOURCE_DIR}/cmake/web-tools.cmake")

set(vask_web_dir "${CMAKE_BINARY_DIR}/web")
include("${PROJECT_SOURCE_DIR}/cmake/web-names.cmake")
vask_web_names("${vask_web_dir}")

if(NOT vask_web_missing)
  include("${PROJECT_SOURCE_DIR}/cmake/build-beside.cmake")
  vask_build_beside(vask-rpg-web "${vask_web_dir}" wasi.cmake MinSizeRel
    "-DVASK_WASI_CXX=${VASK_WASI_CXX}" "-DVASK_WASM_OPT=${VASK_WASM_OPT}"
    "-DVASK_NODE=${VASK_NODE}" "-DVASK_WASI_SYSROOT=${VASK_WASI_SYSROOT}")
endif()
