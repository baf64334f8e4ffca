# MinGW-w64's GCC links default-manifest.o whenever its search path holds one
# (MSYS2, winlibs and TDM ship it), which would give the .exe a manifest
# resource. An empty object of that name, found first through -B, keeps the
# .exe to its icon whatever the toolchain ships.
set(vask_stub_dir "${PROJECT_BINARY_DIR}/no-default-manifest")
file(MAKE_DIRECTORY "${vask_stub_dir}")
file(WRITE "${vask_stub_dir}/empty.cpp" "")
execute_process(
  COMMAND "${CMAKE_CXX_COMPILER}" -c "${vask_stub_dir}/empty.cpp"
          -o "${vask_stub_dir}/default-manifest.o"
  RESULT_VARIABLE vask_stub_result)
if(NOT vask_stub_result EQUAL 0)
  message(FATAL_ERROR "Could not compile the empty default-manifest.o")
endif()
# Relative to the link's working folder, the build tree: GCC hands the file
# it finds through -B to the linker unquoted, so a space in the tree's path
# would split it.
file(RELATIVE_PATH vask_stub_rel "${CMAKE_CURRENT_BINARY_DIR}"
     "${vask_stub_dir}")
target_link_options(vask-rpg PRIVATE "-B${vask_stub_rel}/")
