# The web page: its tools, found in one place, by the toolchain file
# toolchains/web.cmake and by the native build, which builds the page beside
# itself for its tests (vask_web_beside) and hands what it found on. Sets
# vask_xterm to xterm.js's npm folder and vask_web_missing to what is
# missing, if any.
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

# vask_web_names(DIR): names the web build's files under its build folder
# DIR, once for the build that makes them (web-page.cmake) and the native
# build whose tests use them.
macro(vask_web_names dir)
  set(vask_web_async_wasm "${dir}/vask-rpg.async.wasm")
  set(vask_web_page
      "${dir}/packages/${PROJECT_NAME}-${PROJECT_VERSION}.html")
endmacro()

# Builds the page beside a native build, so that its tests run with the
# native ones. Sets vask_web_async_wasm and vask_web_page to what it makes.
macro(vask_web_beside)
  set(vask_web_dir "${CMAKE_BINARY_DIR}/web")
  vask_web_names("${vask_web_dir}")
  if(NOT vask_web_missing)
    include("${PROJECT_SOURCE_DIR}/cmake/build-beside.cmake")
    vask_build_beside(vask-rpg-web "${vask_web_dir}" web.cmake MinSizeRel
      "-DVASK_WASI_CXX=${VASK_WASI_CXX}" "-DVASK_WASM_OPT=${VASK_WASM_OPT}"
      "-DVASK_NODE=${VASK_NODE}" "-DVASK_WASI_SYSROOT=${VASK_WASI_SYSROOT}")
  endif()
endmacro()
