# Decides, in this one place, how the game links its runtime on every
# platform. VASK_STATIC_RUNTIME=ON gives one file that runs anywhere: on
# Windows no DLL beside the .exe, on Linux no loader work at start-up, which
# costs more than the game itself; the release's .tar.gz and .exe presets
# ask for it. A plain Linux build links against the system's libraries, as
# distributions want: a static libc is forbidden in Debian, and security
# updates of libstdc++ must reach the game. On Windows there is no system
# C++ runtime to share, so the .exe is static unless told otherwise.
if(WIN32)
  set(vask_static_default ON)
else()
  set(vask_static_default OFF)
endif()
option(VASK_STATIC_RUNTIME
       "Link the C++ runtime (and libc, where it can be) statically"
       ${vask_static_default})

if(MSVC)
  # /MT: no Visual C++ redistributable needed.
  if(VASK_STATIC_RUNTIME)
    set_target_properties(vask-rpg PROPERTIES MSVC_RUNTIME_LIBRARY
                          "MultiThreaded$<$<CONFIG:Debug>:Debug>")
  endif()
elseif(MINGW)
  if(VASK_STATIC_RUNTIME)
    target_link_options(vask-rpg PRIVATE -static)
  endif()
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND VASK_STATIC_RUNTIME)
  # The whole program where the C library allows it (Debian's does),
  # otherwise just libstdc++ and libgcc.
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
endif()
