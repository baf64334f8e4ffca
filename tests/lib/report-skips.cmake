# Run by CTest after the tests (see CTestCustom.cmake in the build tree):
# says why each skipped test could not run, and what to mend first where a
# test that others wait for failed.
if(EXISTS "${log}")
  file(STRINGS "${log}" reasons)
  list(SORT reasons)
  list(JOIN reasons "\n  " reasons)
  message("Could not run here, and why:\n  ${reasons}\n"
          "On Debian, packaging/debian-packages.txt lists every package "
          "the tests need.")
endif()
if(EXISTS "${first}")
  file(READ "${first}" said)
  message("${said}")
endif()
