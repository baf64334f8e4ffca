# Read by CPack when it makes a cross-built .deb (CPACK_PROJECT_CONFIG_FILE):
# the Depends field, from the game as built. dpkg-shlibdeps finds the target's
# libraries under the cross compiler's root, where the cross packages' own
# shlibs name them "libc6:arm64" or "libgcc-s1-arm64-cross"; on the target
# they are plain libc6 and libgcc-s1, so the qualifiers go.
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
string(REGEX REPLACE "^shlibs:Depends=" "" shlibs "${shlibs}")
string(REPLACE ":${CPACK_VASK_DEB_ARCH}" "" shlibs "${shlibs}")
string(REPLACE "-${CPACK_VASK_DEB_ARCH}-cross" "" shlibs "${shlibs}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${shlibs}")
