# The web page: the module asyncified around fd_read by binaryen's wasm-opt,
# so that a read can wait for typing without blocking the page, then inlined
# with xterm.js (from npm) and the page's scripts into one .html file:
# packages/vask-rpg-VERSION.html, which the release copies to dist/.
# The host keeps the unwound stack in a buffer the module reserves itself.
target_sources(vask-rpg PRIVATE web/async-stack.cpp)
target_link_options(vask-rpg PRIVATE -Wl,--export=vask_async_stack
                    -Wl,--export=vask_async_stack_size)

# The tools and xterm.js, as the toolchain file found them.
set(VASK_WASM_OPT_LEVEL -Oz CACHE STRING "wasm-opt's optimisation level")

include(cmake/web.cmake)
vask_web_names("${PROJECT_BINARY_DIR}")
# Only the functions that wait in a read unwind and rewind: the game is
# played under node to find them (web/reading-functions.mjs).
set(reading_wasm "${PROJECT_BINARY_DIR}/vask-rpg.reading.wasm")
set(reading_list "${PROJECT_BINARY_DIR}/reading-functions.txt")
add_custom_command(
  OUTPUT "${reading_wasm}" "${reading_list}"
  COMMAND "${VASK_NODE}" "${PROJECT_SOURCE_DIR}/web/reading-functions.mjs"
          "$<TARGET_FILE:vask-rpg>" "${reading_wasm}" "${reading_list}"
  DEPENDS vask-rpg "${PROJECT_SOURCE_DIR}/web/reading-functions.mjs"
          "${PROJECT_SOURCE_DIR}/web/host/wasi-imports.js"
  VERBATIM)
add_custom_command(
  OUTPUT "${vask_web_async_wasm}"
  COMMAND "${VASK_WASM_OPT}" --asyncify
          --pass-arg=asyncify-imports@wasi_snapshot_preview1.fd_read
          --pass-arg=asyncify-ignore-indirect
          "--pass-arg=asyncify-addlist@@${reading_list}"
          ${VASK_WASM_OPT_LEVEL} --strip-debug "${reading_wasm}"
          -o "${vask_web_async_wasm}"
  DEPENDS "${reading_wasm}" "${reading_list}"
  VERBATIM)

file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(web_dir "${PROJECT_SOURCE_DIR}/web")
# The page's scripts, xterm.js and the style sheets are what esbuild says
# the bundle was made from (the depfile); the rest is named here.
add_custom_command(
  OUTPUT "${vask_web_page}"
  COMMAND "${VASK_NODE}" "${web_dir}/build-page.mjs"
          --wasm "${vask_web_async_wasm}"
          --icon "${PROJECT_SOURCE_DIR}/resources/vask-rpg-icon.png"
          --version "${PROJECT_VERSION}" --out "${vask_web_page}"
          --depfile "${PROJECT_BINARY_DIR}/page.d"
  DEPENDS "${vask_web_async_wasm}" "${web_dir}/build-page.mjs"
          "${PROJECT_SOURCE_DIR}/resources/vask-rpg-icon.png"
  DEPFILE "${PROJECT_BINARY_DIR}/page.d"
  VERBATIM)
add_custom_target(web-page ALL DEPENDS "${vask_web_page}")
