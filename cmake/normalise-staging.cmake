# Run by CPack after it has installed into its staging folder and before it
# archives it: every member gets the time SOURCE_DATE_EPOCH (as configured)
# and the modes 755 (folders, programs) or 644, whatever the clock and the
# umask said.
set(epoch "${CPACK_VASK_SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
  message(FATAL_ERROR "No SOURCE_DATE_EPOCH: configure from a git clone or "
                      "set it in the environment")
endif()
file(GLOB_RECURSE members LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(member IN LISTS members)
  if(IS_DIRECTORY "${member}")
    set(mode 755)
  else()
    execute_process(COMMAND test -x "${member}" RESULT_VARIABLE not_x)
    if(not_x)
      set(mode 644)
    else()
      set(mode 755)
    endif()
  endif()
  execute_process(COMMAND chmod "${mode}" "${member}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
execute_process(
  COMMAND touch -h -d "@${epoch}" "${CPACK_TEMPORARY_DIRECTORY}"
          ${members}
  COMMAND_ERROR_IS_FATAL ANY)
