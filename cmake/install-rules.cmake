# What `cmake --install` puts where. VASK_PACKAGE picks the layout of a
# release package instead of a plain install: deb (Debian's layout), tgz
# (the static game, to unpack anywhere) or zip (the Windows .exe).
set(VASK_PACKAGE "" CACHE STRING "Release package to lay out: deb, tgz, zip")
set_property(CACHE VASK_PACKAGE PROPERTY STRINGS "" deb tgz zip)

# One component for everything: the archives list its files sorted.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME game)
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
  install(TARGETS vask-rpg RUNTIME DESTINATION .)
  # Notepad wants CR LF.
  configure_file(packaging/README-windows.txt zip/README.txt @ONLY
                 NEWLINE_STYLE CRLF)
  configure_file(LICENSE zip/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES "${PROJECT_BINARY_DIR}/zip/README.txt"
                "${PROJECT_BINARY_DIR}/zip/LICENSE.txt" DESTINATION .)
else()
  install(TARGETS vask-rpg RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  if(NOT WIN32)
    install(FILES "${vask_man_page}"
            DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
  endif()
  if(VASK_PACKAGE STREQUAL "tgz")
    install(FILES LICENSE NEWS DESTINATION "${CMAKE_INSTALL_DOCDIR}")
  endif()
endif()

if(VASK_PACKAGE)
  include(cmake/packaging.cmake)
endif()
