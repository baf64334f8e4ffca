# What `cmake --install` puts where. VASK_PACKAGE picks the layout of a
# release package instead of a plain install: deb (Debian's layout), tgz
# (the static game, to unpack anywhere) or zip (the Windows .exe).
set(VASK_PACKAGE "" CACHE STRING "Release package to lay out: deb, tgz, zip")
set_property(CACHE VASK_PACKAGE PROPERTY STRINGS "" deb tgz zip)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
include(GNUInstallDirs)

set(vask_man_page "${PROJECT_BINARY_DIR}/vask-rpg.6")
configure_file(doc/vask-rpg.6.in "${vask_man_page}" @ONLY)

if(VASK_PACKAGE)
  include(cmake/source-date-epoch.cmake)
endif()
if(VASK_PACKAGE STREQUAL "deb")
  include(cmake/debian.cmake)
elseif(VASK_PACKAGE STREQUAL "zip")
  install(TARGETS vask-rpg RUNTIME DESTINATION .
        COMPONENT game)
  # Notepad wants CR LF.
  foreach(pair IN ITEMS "packaging/README-windows.txt;README.txt"
                        "LICENSE;LICENSE.txt")
    list(GET pair 0 from)
    list(GET pair 1 to)
    file(READ "${from}" text)
    string(REPLACE "\n" "\r\n" text "${text}")
    string(REPLACE "@PROJECT_VERSION@" "${PROJECT_VERSION}" text "${text}")
    file(WRITE "${PROJECT_BINARY_DIR}/zip/${to}" "${text}")
    install(FILES "${PROJECT_BINARY_DIR}/zip/${to}" DESTINATION .
        COMPONENT game)
  endforeach()
else()
  install(TARGETS vask-rpg RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
        COMPONENT game)
  if(NOT WIN32)
    install(FILES "${vask_man_page}"
            DESTINATION "${CMAKE_INSTALL_MANDIR}/man6"
        COMPONENT game)
  endif()
  if(VASK_PACKAGE STREQUAL "tgz")
    install(FILES LICENSE NEWS DESTINATION "${CMAKE_INSTALL_DOCDIR}"
        COMPONENT game)
  endif()
endif()

if(VASK_PACKAGE)
  include(cmake/packaging.cmake)
endif()
