# CPack's settings for the release package VASK_PACKAGE (deb, tgz or zip).
# cmake -P cmake/release.cmake builds all of them into dist/.
set(CPACK_PACKAGE_NAME "${PROJECT_NAME}")
set(CPACK_PACKAGE_VENDOR "the vask-rpg authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "birthday fight game for the terminal")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
# Member times, modes and order must not depend on when or where it is built.
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/normalise-staging.cmake")
set(CPACK_VASK_SOURCE_DATE_EPOCH "${vask_source_date_epoch}")

if(VASK_PACKAGE STREQUAL "deb")
  set(CPACK_GENERATOR DEB)
  # A native package: the project makes its own .deb, so its version is
  # the project's and changelog.gz is the Debian changelog. (A -1 revision
  # would ask for an ITP bug to close, which a package made here has not.)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VASK_DEB_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Debian's name for the machine the game is built for.
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  else()
    message(FATAL_ERROR "No Debian architecture known for "
                        "${CMAKE_SYSTEM_PROCESSOR}")
  endif()
  if(CMAKE_CROSSCOMPILING)
    # The dependencies are the target's: found as deb-cross-depends.cmake
    # says, when CPack runs.
    set(CPACK_PROJECT_CONFIG_FILE
        "${PROJECT_SOURCE_DIR}/cmake/deb-cross-depends.cmake")
    set(CPACK_VASK_DEB_ARCH "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
    set(CPACK_VASK_CROSS_LIBDIR "${VASK_ARM64_SYSROOT}/lib")
    set(CPACK_VASK_GAME "${PROJECT_BINARY_DIR}/vask-rpg")
    set(CPACK_VASK_READELF "${CMAKE_READELF}")
    set(CPACK_VASK_SHLIBDEPS_DIR "${PROJECT_BINARY_DIR}/deb/shlibdeps")
    # dpkg-shlibdeps wants a package's control file where it runs.
    file(WRITE "${CPACK_VASK_SHLIBDEPS_DIR}/debian/control" "")
  else()
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # The synopsis is CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the rest.
  string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "On his way home, Vask is jumped by a robber called BadDude. The player\n"
    "fights BadDude turn by turn by typing numbers, reaches one of two\n"
    "endings, wishes Vask a happy birthday and leaves a name. Made as a\n"
    "birthday present; the texts are crude in places.")
  set(vask_package_file "${PROJECT_NAME}_${PROJECT_VERSION}_${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}.deb")
else()
  # With components, CPack lists the staged files sorted by name; without,
  # in the folder's order on disk, which differs from machine to machine.
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENTS_ALL "${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME}")
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
  if(VASK_PACKAGE STREQUAL "tgz")
    set(CPACK_GENERATOR TGZ)
    set(CPACK_PACKAGE_FILE_NAME
        "${PROJECT_NAME}-${PROJECT_VERSION}-Linux-${CMAKE_SYSTEM_PROCESSOR}")
    set(vask_package_file "${CPACK_PACKAGE_FILE_NAME}.tar.gz")
  elseif(VASK_PACKAGE STREQUAL "zip")
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-win64")
    set(vask_package_file "${CPACK_PACKAGE_FILE_NAME}.zip")
  else()
    message(FATAL_ERROR
            "VASK_PACKAGE is '${VASK_PACKAGE}': use deb, tgz or zip")
  endif()
endif()
set(vask_package_file "${CPACK_PACKAGE_DIRECTORY}/${vask_package_file}")

include(CPack)
