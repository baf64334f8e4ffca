# Read by CPack when it makes a cross-built .deb (CPACK_PROJECT_CONFIG_FILE):
# the Depends field, from the game as built, as dpkg-shlibdeps makes the
# native one's from the symbols files of the libraries. The cross packages
# ship shlibs files only (libc6's names the libc they were built from,
# libstdc++'s no version at all), so dpkg-shlibdeps run on the cross game
# gives the packages but not the versions. The versions come from the
# symbols the game needs, looked up in the symbols files of the build
# machine's own libc6, libgcc-s1 and libstdc++6: the same upstream versions
# as the cross ones, and a symbol version first appears in the same Debian
# version on every architecture built then. (Symbols older than the arm64
# port come out older than its first libc, which every arm64 system has.)
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "DEB_HOST_ARCH=${CPACK_VASK_DEB_ARCH}"
          dpkg-shlibdeps "-l${CPACK_VASK_CROSS_LIBDIR}" -O "${CPACK_VASK_GAME}"
  WORKING_DIRECTORY "${CPACK_VASK_SHLIBDEPS_DIR}"
  OUTPUT_VARIABLE shlibs OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_VARIABLE errors RESULT_VARIABLE failed)
if(failed OR NOT shlibs MATCHES "^shlibs:Depends=")
  message(FATAL_ERROR "dpkg-shlibdeps found no dependencies for "
                      "${CPACK_VASK_GAME}: ${errors}")
endif()
# Plain package names: the cross packages call them libc6:arm64 or
# libgcc-s1-arm64-cross, the target libc6 and libgcc-s1.
string(REGEX REPLACE "^shlibs:Depends=" "" shlibs "${shlibs}")
string(REPLACE ":${CPACK_VASK_DEB_ARCH}" "" shlibs "${shlibs}")
string(REPLACE "-${CPACK_VASK_DEB_ARCH}-cross" "" shlibs "${shlibs}")
string(REGEX REPLACE " *\\([^)]*\\)" "" shlibs "${shlibs}")
string(REGEX REPLACE ", *" ";" packages "${shlibs}")

# The versioned symbols the game takes from its libraries (name@version).
execute_process(COMMAND "${CPACK_VASK_READELF}" -W --dyn-syms
                        "${CPACK_VASK_GAME}"
                OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${CPACK_VASK_READELF} cannot read ${CPACK_VASK_GAME}")
endif()
string(REGEX MATCHALL " UND [^ \n@]+@[^ \n@]+" needed "${symbols}")
list(TRANSFORM needed REPLACE "^ UND " "")

# The lowest version of PACKAGE that has every needed symbol it defines.
function(vask_minimum_version package result)
  execute_process(COMMAND dpkg-query --control-path "${package}" symbols
                  OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR file STREQUAL "" OR NOT EXISTS "${file}")
    message(FATAL_ERROR "The ${package} of this machine has no symbols file "
                        "to take the .deb's Depends from: install ${package}")
  endif()
  file(READ "${file}" table)
  set(minimum "")
  foreach(symbol IN LISTS needed)
    string(REPLACE "." "\\." symbol "${symbol}")
    string(REGEX MATCH "\n ${symbol} ([^ \n]+)" found "\n${table}")
    if(NOT found)
      # Some symbols are one architecture's own: the version's own entry.
      string(REGEX REPLACE "^.*@" "" version "${symbol}")
      string(REGEX MATCH "\n ${version}@${version} ([^ \n]+)" found
             "\n${table}")
    endif()
    if(found)
      set(at "${CMAKE_MATCH_1}")
      if(minimum STREQUAL "")
        set(minimum "${at}")
      else()
        execute_process(COMMAND dpkg --compare-versions "${at}" gt
                                "${minimum}" RESULT_VARIABLE older)
        if(NOT older)
          set(minimum "${at}")
        endif()
      endif()
    endif()
  endforeach()
  set(${result} "${minimum}" PARENT_SCOPE)
endfunction()

set(depends "")
foreach(package IN LISTS packages)
  vask_minimum_version("${package}" minimum)
  if(minimum STREQUAL "")
    list(APPEND depends "${package}")
  else()
    list(APPEND depends "${package} (>= ${minimum})")
  endif()
endforeach()
list(JOIN depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
