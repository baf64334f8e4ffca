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

# The archives cannot hold every time: a .zip's dates start in 1980, and its
# 32-bit time field ends in February 2106 (later dates wrap round to 1970).
if(NOT vask_source_date_epoch STREQUAL "")
  if(NOT vask_source_date_epoch MATCHES "^[0-9]+$"
     OR vask_source_date_epoch LESS 315532800
     OR vask_source_date_epoch GREATER 4294967295)
    message(FATAL_ERROR
            "SOURCE_DATE_EPOCH=${vask_source_date_epoch} is outside what the "
            "release's archives can hold: give a time in seconds since 1970 "
            "from 315532800 (1980-01-01) to 4294967295 (2106-02-07)")
  endif()
endif()
