# Builds the web page beside a native build, so that its tests run with the
# native ones. Sets vask_web_wasm, vask_web_async_wasm and vask_web_page to
# what it makes, or vask_skip_reason when a tool for it is missing.
find_program(VASK_WASI_CXX NAMES clang++-14 clang++)
find_program(VASK_WASM_OPT wasm-opt)
find_program(VASK_NODE node)

set(vask_web_dir "${CMAKE_BINARY_DIR}/web")
include("${PROJECT_SOURCE_DIR}/cmake/web-names.cmake")
vask_web_names("${vask_web_dir}")

if(NOT VASK_WASI_CXX OR NOT VASK_WASM_OPT OR NOT VASK_NODE
   OR NOT EXISTS /usr/lib/wasm32-wasi/libc++.a)
  set(vask_skip_reason "needs clang's wasm32-wasi libraries (Debian: "
      "wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 "
      "libclang-rt-14-dev-wasm32 lld-14), binaryen and node")
elseif(NOT EXISTS "${PROJECT_SOURCE_DIR}/node_modules/@xterm/xterm")
  set(vask_skip_reason "needs xterm.js: run `npm ci` first")
endif()
if(vask_skip_reason)
  string(REPLACE ";" "" vask_skip_reason "${vask_skip_reason}")
  message(STATUS "Web tests skipped: ${vask_skip_reason}")
  return()
endif()

include("${PROJECT_SOURCE_DIR}/cmake/build-beside.cmake")
vask_build_beside(vask-rpg-web "${vask_web_dir}" wasi.cmake MinSizeRel)
