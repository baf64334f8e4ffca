# A game this small spends most of its start-up in the dynamic loader, and the
# C++ runtime costs the most there. Linking statically on Linux takes that
# away: the whole program where the C library allows it (Debian's does),
# otherwise just libstdc++ and libgcc.
option(VASK_STATIC_RUNTIME "Link the C++ runtime (and libc, where it can be) statically on Linux" ON)
if(NOT VASK_STATIC_RUNTIME OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_LINK_OPTIONS -static)
check_cxx_source_compiles(
  "#include <iostream>\nint main() { std::cout << 1 << std::endl; }"
  VASK_FULLY_STATIC_LINKS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)

if(VASK_FULLY_STATIC_LINKS)
  target_link_options(vask-rpg PRIVATE -static)
else()
  target_link_options(vask-rpg PRIVATE -static-libstdc++ -static-libgcc)
endif()
