# Sets vask_source_date_epoch, the time every release file carries: the
# environment's SOURCE_DATE_EPOCH where set, else the last commit's time,
# else empty (not a git clone).
set(vask_source_date_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(vask_source_date_epoch STREQUAL "")
  find_package(Git QUIET)
  if(GIT_EXECUTABLE)
    execute_process(
      COMMAND "${GIT_EXECUTABLE}" -C "${CMAKE_CURRENT_LIST_DIR}/.." log -1
              --format=%ct
      OUTPUT_VARIABLE vask_source_date_epoch
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
