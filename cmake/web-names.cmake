# vask_web_names(DIR): names the web build's files under its build folder
# DIR, once for the build that makes them (web.cmake) and the native build
# whose tests use them (web-build.cmake).
macro(vask_web_names dir)
  set(vask_web_async_wasm "${dir}/vask-rpg.async.wasm")
  set(vask_web_page
      "${dir}/packages/${PROJECT_NAME}-${PROJECT_VERSION}.html")
endmacro()
