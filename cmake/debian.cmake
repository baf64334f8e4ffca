# Debian's layout for the .deb: the game in /usr/games (Policy 11.11), the
# man page, the Debian changelog and NEWS gzipped with -9n (no name, no time
# stamp), and a machine-readable copyright file made from LICENSE.
set(VASK_DEB_MAINTAINER "Unnamed Packager <packager@example.org>"
    CACHE STRING "Maintainer field of the .deb: whoever publishes it")

# Built as Debian builds its packages (dpkg-buildflags with hardening=+all):
# a stack protector, fortified libc calls and a read-only GOT bound at start.
target_compile_options(vask-rpg PRIVATE -fstack-protector-strong
                                        -D_FORTIFY_SOURCE=2)
target_link_options(vask-rpg PRIVATE -Wl,-z,relro -Wl,-z,now)
# dh_strip's last step: the compilers' version notes have no use installed.
add_custom_command(
  TARGET vask-rpg POST_BUILD
  COMMAND "${CMAKE_OBJCOPY}" --remove-section=.comment
          "$<TARGET_FILE:vask-rpg>"
  VERBATIM)

find_program(VASK_GZIP gzip REQUIRED)
set(deb_dir "${PROJECT_BINARY_DIR}/deb")
set(doc_dir "${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME}")

# LICENSE's copyright line and its text, indented as the format wants.
file(STRINGS LICENSE copyright_line REGEX "^Copyright ")
string(REGEX REPLACE "^Copyright \\(c\\) " "" copyright_line
       "${copyright_line}")
file(READ LICENSE licence)
string(REGEX REPLACE "^.*Copyright [^\n]*\n\n" "" licence "${licence}")
string(REGEX REPLACE "\n+$" "" licence "${licence}")
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
file(WRITE "${deb_dir}/copyright"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: ${PROJECT_NAME}\n"
  "\n"
  "Files: *\n"
  "Copyright: ${copyright_line}\n"
  "License: Expat\n"
  " ${licence}\n")

# The release's time, so a rebuild writes the same bytes.
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} "${vask_source_date_epoch}")
string(TIMESTAMP deb_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
file(WRITE "${deb_dir}/changelog"
  "${PROJECT_NAME} (${PROJECT_VERSION}) unstable; urgency=medium\n"
  "\n"
  "  * Release ${PROJECT_VERSION}. What changed is in NEWS.gz beside this "
  "file.\n"
  "\n"
  " -- ${VASK_DEB_MAINTAINER}  ${deb_date}\n")

# Each file gzipped into deb/gz/, from a copy, so the source stays as it is.
set(gzipped "")
foreach(pair IN ITEMS "${vask_man_page};vask-rpg.6"
                      "${PROJECT_SOURCE_DIR}/NEWS;NEWS"
                      "${deb_dir}/changelog;changelog")
  list(GET pair 0 from)
  list(GET pair 1 name)
  add_custom_command(
    OUTPUT "${deb_dir}/gz/${name}.gz"
    COMMAND "${CMAKE_COMMAND}" -E copy "${from}" "${deb_dir}/gz/${name}"
    COMMAND "${VASK_GZIP}" -9nf "${deb_dir}/gz/${name}"
    DEPENDS "${from}"
    VERBATIM)
  list(APPEND gzipped "${deb_dir}/gz/${name}.gz")
endforeach()
add_custom_target(deb-docs ALL DEPENDS ${gzipped})

install(TARGETS vask-rpg RUNTIME DESTINATION games)
install(FILES "${deb_dir}/gz/vask-rpg.6.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${deb_dir}/copyright" "${deb_dir}/gz/changelog.gz"
              "${deb_dir}/gz/NEWS.gz"
        DESTINATION "${doc_dir}")
