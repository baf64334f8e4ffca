# The web build's tools, found in one place: by the toolchain file
# wasi.cmake, and by web-build.cmake for the page built beside a native
# build, which hands what it found on to that build. Sets vask_xterm to
# xterm.js's npm folder and vask_web_missing to what is missing, if any.
find_program(VASK_WASI_CXX NAMES clang++-14 clang++)
find_program(VASK_WASM_OPT wasm-opt)
find_program(VASK_NODE node)
# Debian puts the WASI headers and libraries in /usr/{include,lib}/wasm32-wasi.
set(VASK_WASI_SYSROOT /usr CACHE PATH "The WASI sysroot")
get_filename_component(vask_xterm
  "${CMAKE_CURRENT_LIST_DIR}/../node_modules/@xterm/xterm" ABSOLUTE)

set(vask_web_missing "")
if(NOT VASK_WASI_CXX OR NOT VASK_WASM_OPT OR NOT VASK_NODE
   OR NOT EXISTS "${VASK_WASI_SYSROOT}/lib/wasm32-wasi/libc++.a")
  set(vask_web_missing "clang's wasm32-wasi libraries, binaryen and node")
elseif(NOT EXISTS "${vask_xterm}/lib/xterm.js"
       OR NOT EXISTS "${vask_xterm}/../../esbuild/package.json")
  set(vask_web_missing "xterm.js and esbuild: run `npm ci` first")
endif()
