# Builds, tests and packages every release file into dist/, reproducibly:
#   cmake -P cmake/release.cmake
# Each package has its own build (build/package-*): its tests run, CPack
# makes the package as one of them, and the package's own checks follow.
# The files are gathered in a folder of their own and replace dist/ only
# when all of them are made: a failed release leaves the last one as it was.
# With VASK_SIGNING_KEY naming a GnuPG key, SHA256SUMS and the source
# archive are signed too.
# SOURCE_DATE_EPOCH, taken from the environment or else from the last
# commit, fixes every time stamp; TZ and the locale are pinned, so that two
# clones give the same bytes wherever and whenever they are built.
cmake_minimum_required(VERSION 3.22)
get_filename_component(root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
# CMake cannot build in a folder whose path has a ';' (its list separator),
# and finds no files there when it has '[' or ']' (glob patterns): say so
# now rather than fail later, or make an empty package.
if(root MATCHES "[][;]")
  message(FATAL_ERROR "The release cannot be built in ${root}: CMake "
          "cannot build where a folder's name has ';', '[' or ']'. Clone "
          "the project to a folder without them.")
endif()

# A key that cannot sign fails the release now, not after every build.
include("${CMAKE_CURRENT_LIST_DIR}/sign-sums.cmake")
set(signing_key "$ENV{VASK_SIGNING_KEY}")
if(signing_key STREQUAL "")
  message(STATUS "VASK_SIGNING_KEY is not set: the release is unsigned")
else()
  vask_check_signing_key("${signing_key}")
  message(STATUS "SHA256SUMS and the source archive will be signed with "
                 "${signing_key}")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/source-date-epoch.cmake")
if(vask_source_date_epoch STREQUAL "")
  message(FATAL_ERROR "Not a git clone: set SOURCE_DATE_EPOCH to the "
                      "release's time (seconds since 1970)")
endif()
# The archives cannot hold every time: a .zip's dates start in 1980, and its
# 32-bit time field ends in February 2106 (later dates wrap round to 1970).
if(NOT vask_source_date_epoch MATCHES "^[0-9]+$"
   OR vask_source_date_epoch LESS 315532800
   OR vask_source_date_epoch GREATER 4294967295)
  message(FATAL_ERROR
          "SOURCE_DATE_EPOCH=${vask_source_date_epoch} is outside what the "
          "release's archives can hold: give a time in seconds since 1970 "
          "from 315532800 (1980-01-01) to 4294967295 (2106-02-07)")
endif()
set(ENV{SOURCE_DATE_EPOCH} "${vask_source_date_epoch}")
set(ENV{TZ} UTC)
# UTF-8, so that a folder name with any letter in it can be read.
set(ENV{LC_ALL} C.UTF-8)
message(STATUS "SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH}")

set(packages deb tgz deb-arm64 tgz-arm64 zip web)
set(dist "${root}/dist")
set(staging "${root}/build/release-files")

# Stops the release, saying where its output is; dist/ stays as it was.
function(vask_release_failed what where)
  message(FATAL_ERROR "${what}. The release stopped there: dist/ is left "
                      "as it was, and this attempt's output is in ${where}")
endfunction()

# The page's xterm.js and esbuild, exactly as package-lock.json pins them.
execute_process(COMMAND npm ci --no-audit --no-fund WORKING_DIRECTORY "${root}"
                RESULT_VARIABLE failed)
if(failed)
  vask_release_failed("npm ci failed: the web page needs xterm.js and esbuild"
                      "npm's messages above")
endif()
file(REMOVE_RECURSE "${staging}")
file(MAKE_DIRECTORY "${staging}")

# Settings given to this script go on to the package builds that take
# them: whoever publishes the .debs names their maintainer, and the tests'
# wine prefix can move:
#   cmake -DVASK_DEB_MAINTAINER="Name <address>" -P cmake/release.cmake
# A signed release is the signing key's: its first user ID is the
# maintainer, unless one is given.
set(configure_all "")
if(DEFINED VASK_WINE_PREFIX)
  list(APPEND configure_all "-DVASK_WINE_PREFIX=${VASK_WINE_PREFIX}")
endif()
if(NOT DEFINED VASK_DEB_MAINTAINER AND NOT signing_key STREQUAL "")
  vask_signing_key_user("${signing_key}" VASK_DEB_MAINTAINER)
  message(STATUS "The .debs' maintainer is ${VASK_DEB_MAINTAINER}, the "
                 "signing key's user ID (-DVASK_DEB_MAINTAINER=... names "
                 "another)")
endif()
if(DEFINED VASK_DEB_MAINTAINER)
  set(configure_deb "-DVASK_DEB_MAINTAINER=${VASK_DEB_MAINTAINER}")
else()
  set(configure_deb "")
  message(STATUS "VASK_DEB_MAINTAINER is not set: the .debs name "
                 "\"Unnamed Packager <packager@example.org>\" as their "
                 "maintainer. Whoever publishes them names themselves: "
                 "cmake -DVASK_DEB_MAINTAINER=\"Name <address>\" -P "
                 "cmake/release.cmake")
endif()

foreach(package IN LISTS packages)
  set(preset "package-${package}")
  # A fresh tree, so nothing from an earlier build can leak in.
  file(REMOVE_RECURSE "${root}/build/${preset}")
  set(configure ${configure_all})
  if(package MATCHES "^deb")
    list(APPEND configure ${configure_deb})
  endif()
  foreach(command IN ITEMS configure build test)
    if(command STREQUAL "configure")
      set(argv "${CMAKE_COMMAND}" --preset "${preset}" ${configure})
    elseif(command STREQUAL "build")
      set(argv "${CMAKE_COMMAND}" --build --preset "${preset}")
    else()
      set(argv "${CMAKE_CTEST_COMMAND}" --preset "${preset}")
    endif()
    execute_process(COMMAND ${argv} WORKING_DIRECTORY "${root}"
                    RESULT_VARIABLE failed)
    if(failed)
      list(JOIN argv " " shown)
      vask_release_failed("${shown} failed" "build/${preset}")
    endif()
  endforeach()
  file(GLOB made "${root}/build/${preset}/packages/*.*")
  if(NOT made)
    vask_release_failed("${preset} made no package" "build/${preset}")
  endif()
  # 0644 whatever the umask the builder's tools ran under.
  file(COPY ${made} DESTINATION "${staging}"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()

# Both .debs ask for the same libraries at the same versions: the arm64
# one's are worked out apart from dpkg-shlibdeps (deb-cross-depends.cmake).
foreach(arch IN ITEMS amd64 arm64)
  file(GLOB deb "${staging}/*_${arch}.deb")
  execute_process(COMMAND dpkg-deb -f "${deb}" Depends
                  OUTPUT_VARIABLE depends_${arch}
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endforeach()
if(NOT depends_amd64 STREQUAL depends_arm64 OR depends_amd64 STREQUAL "")
  set(differ "amd64: ${depends_amd64}; arm64: ${depends_arm64}")
  vask_release_failed("The .debs ask for different dependencies (${differ})"
                      "build/package-deb-arm64")
endif()

# The source, for distributions that build their own: what git tracks at
# the release's commit, in vask-rpg-VERSION/, with the commit in COMMIT
# (there is no .git in it). git archive gives each member the commit's time
# and root as its owner; the modes and line ends are pinned here, so that
# no one's git settings reach the bytes.
file(STRINGS "${root}/CMakeLists.txt" version REGEX "^  VERSION ")
string(STRIP "${version}" version)
string(REGEX REPLACE "^VERSION " "" version "${version}")
set(source_name "vask-rpg-${version}")
execute_process(COMMAND git rev-parse HEAD WORKING_DIRECTORY "${root}"
                OUTPUT_VARIABLE source_commit
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(source_commit STREQUAL "")
  message(STATUS "Not a git clone: the release has no source archive")
else()
  execute_process(
    COMMAND git -c tar.umask=022 -c core.autocrlf=false -c core.eol=lf
            archive --format=tar "--prefix=${source_name}/"
            "--add-virtual-file=${source_name}/COMMIT:${source_commit}\n"
            --output "${staging}/${source_name}.tar" "${source_commit}"
    WORKING_DIRECTORY "${root}" RESULT_VARIABLE failed)
  if(NOT failed)
    execute_process(COMMAND gzip -9n "${staging}/${source_name}.tar"
                    RESULT_VARIABLE failed)
  endif()
  if(failed)
    vask_release_failed("git archive could not make ${source_name}.tar.gz"
                        "build/release-files")
  endif()
  file(CHMOD "${staging}/${source_name}.tar.gz"
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  # Unpacked, with no git and no network, it builds and its native tests
  # pass.
  find_program(python NAMES python3 REQUIRED)
  execute_process(
    COMMAND "${python}" "${root}/tests/release/source_release.py"
            --cmake "${CMAKE_COMMAND}" --ctest "${CMAKE_CTEST_COMMAND}"
            --archive "${staging}/${source_name}.tar.gz"
            --name "${source_name}" --commit "${source_commit}"
            --build "${root}/build/package-source"
    RESULT_VARIABLE failed)
  if(failed)
    vask_release_failed("The source archive does not build and pass its tests"
                        "build/package-source")
  endif()
endif()

file(GLOB files RELATIVE "${staging}" "${staging}/*")
list(SORT files)
set(sums "")
foreach(name IN LISTS files)
  file(SHA256 "${staging}/${name}" hash)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE "${staging}/SHA256SUMS" "${sums}")

# What the release was built with, after Debian's .buildinfo: the commit,
# the time stamp, and the version of every package whose bytes end up in a
# release file. Compare it when a rebuild differs.
execute_process(COMMAND git rev-parse HEAD WORKING_DIRECTORY "${root}"
                OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)
if(commit STREQUAL "")
  set(commit "(not a git clone)")
else()
  # Files changed since that commit are in the packages too: say so.
  execute_process(COMMAND git status --porcelain --untracked-files=no
                  WORKING_DIRECTORY "${root}" OUTPUT_VARIABLE changed)
  if(NOT changed STREQUAL "")
    string(APPEND commit " with uncommitted changes")
  endif()
endif()
# The npm packages that make the page, as installed.
set(npm_packages "")
foreach(package IN ITEMS @xterm/xterm esbuild)
  file(READ "${root}/node_modules/${package}/package.json" package_json)
  string(JSON package_version GET "${package_json}" version)
  string(APPEND npm_packages " ${package} ${package_version}\n")
endforeach()
# What the package builds found or were given: the node that built the
# page, and the .debs' maintainer, whose name is in their bytes.
function(vask_cached package variable result)
  file(STRINGS "${root}/build/package-${package}/CMakeCache.txt" value
       REGEX "^${variable}:")
  string(REGEX REPLACE "^[^=]*=" "" value "${value}")
  set(${result} "${value}" PARENT_SCOPE)
endfunction()
vask_cached(web VASK_NODE node)
vask_cached(deb VASK_DEB_MAINTAINER maintainer)
execute_process(COMMAND "${node}" --version OUTPUT_VARIABLE node_version
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(debian_packages
    g++-12 libstdc++-12-dev libgcc-12-dev libc6-dev binutils
    binutils-x86-64-linux-gnu git
    "g++-mingw-w64-x86-64*" "gcc-mingw-w64-*" "mingw-w64-*"
    binutils-mingw-w64-x86-64 clang-14 lld-14 wasi-libc
    libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32
    "g++-12-aarch64-linux-gnu" "gcc-12-aarch64-linux-gnu"
    binutils-aarch64-linux-gnu libc6-dev-arm64-cross libc6-arm64-cross
    "libstdc++-12-dev-arm64-cross" "libstdc++6-arm64-cross"
    libgcc-12-dev-arm64-cross libgcc-s1-arm64-cross
    binaryen nodejs cmake libarchive13 zlib1g dpkg dpkg-dev gzip)
execute_process(
  COMMAND dpkg-query -W "-f=\${db:Status-Abbrev} \${Package} \${Version}\n"
          ${debian_packages}
  OUTPUT_VARIABLE installed ERROR_QUIET)
string(REGEX MATCHALL "ii  [^\n]+" installed "${installed}")
list(TRANSFORM installed REPLACE "^ii  " " ")
list(SORT installed)
list(JOIN installed "\n" installed)
file(WRITE "${staging}/BUILDINFO"
  "Source: vask-rpg\n"
  "Commit: ${commit}\n"
  "Source-Date-Epoch: $ENV{SOURCE_DATE_EPOCH}\n"
  "Deb-Maintainer: ${maintainer}\n"
  "CMake: ${CMAKE_VERSION}\n"
  "Node: ${node_version}\n"
  "Npm-Packages:\n${npm_packages}"
  "Debian-Packages:\n${installed}\n")
set(written SHA256SUMS BUILDINFO)
if(NOT signing_key STREQUAL "")
  vask_sign_release("${signing_key}" "${staging}" signatures)
  list(APPEND written ${signatures})
endif()
list(TRANSFORM written PREPEND "${staging}/")
file(CHMOD ${written} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Every file is made and every test has passed: the release replaces the
# last one.
file(REMOVE_RECURSE "${dist}")
file(RENAME "${staging}" "${dist}")
if(signing_key STREQUAL "")
  set(signed "unsigned (no VASK_SIGNING_KEY)")
else()
  list(JOIN signatures ", " signatures)
  set(signed "signed with ${signing_key} in ${signatures}")
endif()
message(STATUS "Release files in ${dist}, ${signed}:\n${sums}")
