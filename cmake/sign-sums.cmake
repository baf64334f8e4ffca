# Signs the release's checksums and its source archive with GnuPG, as the
# builder asks by naming a key (a fingerprint or a user id in the keyring;
# GNUPGHOME is honoured) in VASK_SIGNING_KEY. Included by release.cmake; also a command of its own,
# for the tests:
#   VASK_SIGNING_KEY=KEY cmake -DSUMS=dist/SHA256SUMS -P cmake/sign-sums.cmake

# gpg never asks for a passphrase, on a terminal (GPG_TTY) or in a window:
# a key that needs one fails at once instead of waiting for it.
set(vask_gpg_options --batch --no-tty --pinentry-mode error)

# Stops with what is wrong with KEY, which could not sign (gpg said SAID):
# its passphrase not held by gpg-agent, or a key that cannot sign at all.
# WHEN says how far the release got.
function(vask_signing_failed key said when)
  string(STRIP "${said}" said)
  # A secret part that is here and valid, and still no signature: it is
  # locked with a passphrase that gpg-agent does not hold.
  execute_process(
    COMMAND "${VASK_GPG}" ${vask_gpg_options} --with-colons
            --list-secret-keys "${key}"
    OUTPUT_VARIABLE listing ERROR_QUIET RESULT_VARIABLE unlisted)
  set(locked FALSE)
  if(NOT unlisted)
    string(REPLACE "\n" ";" lines "${listing}")
    foreach(line IN LISTS lines)
      if(line MATCHES "^(sec|ssb):([^:]*):")
        set(validity "${CMAKE_MATCH_2}")
        # Past the first 11 fields: 12 says what the key can do (s: sign),
        # 15 is '+' where its secret part is here.
        string(REPEAT "[^:]*:" 11 skip)
        string(REGEX REPLACE "^${skip}([^:]*):[^:]*:[^:]*:([^:]*):.*" "\\1 \\2"
               can "${line}")
        if(NOT validity MATCHES "[erdin]" AND can MATCHES "s.* [+]$")
          set(locked TRUE)
        endif()
      endif()
    endforeach()
  endif()
  if(locked)
    message(FATAL_ERROR "The key ${key} named in VASK_SIGNING_KEY needs its "
                        "passphrase, which gpg-agent does not hold; ${when}. "
                        "Give it to the agent first, by signing anything "
                        "once in a terminal:\n"
                        "  echo | gpg --local-user ${key} --clearsign "
                        ">/dev/null\n"
                        "and start the release again while the agent keeps "
                        "it (default-cache-ttl in gpg-agent.conf; BUILDING.md "
                        "says more). gpg says:\n${said}")
  endif()
  message(FATAL_ERROR "The key ${key} named in VASK_SIGNING_KEY cannot "
                      "sign (unknown, expired, revoked or without its "
                      "secret part); ${when}. gpg says:\n${said}")
endfunction()

# Fails unless KEY can sign now: known, with its secret part, not expired
# or revoked, its passphrase (if any) with gpg-agent. The release asks
# before it builds anything.
function(vask_check_signing_key key)
  find_program(VASK_GPG gpg)
  if(NOT VASK_GPG)
    message(FATAL_ERROR "VASK_SIGNING_KEY names the key ${key}, but there "
                        "is no gpg to sign with (Debian: gnupg)")
  endif()
  execute_process(
    COMMAND "${VASK_GPG}" ${vask_gpg_options} --local-user "${key}"
            --detach-sign --armor --output -
    INPUT_FILE "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    OUTPUT_QUIET ERROR_VARIABLE said RESULT_VARIABLE failed)
  if(failed)
    vask_signing_failed("${key}" "${said}" "nothing was built")
  endif()
endfunction()

# Sets RESULT to the first user ID of KEY ("Name <address>"), the
# publisher the signature names.
function(vask_signing_key_user key result)
  execute_process(
    COMMAND "${VASK_GPG}" ${vask_gpg_options} --with-colons
            --list-secret-keys "${key}"
    OUTPUT_VARIABLE listing ERROR_QUIET)
  string(REGEX MATCH "(^|\n)uid:[^:]*:[^:]*:[^:]*:[^:]*:[^:]*:[^:]*:[^:]*:[^:]*:([^:\n]+)"
         found "${listing}")
  # gpg writes a colon in a field as \x3a.
  string(REPLACE "\\x3a" ":" user "${CMAKE_MATCH_2}")
  set(${result} "${user}" PARENT_SCOPE)
endfunction()

# Writes FILE.asc, an armoured detached signature of FILE made with KEY;
# FILE itself is left as it is. A key that could sign at the start and no
# longer can (the agent has forgotten its passphrase) stops here, saying so.
function(vask_sign key file)
  execute_process(
    COMMAND "${VASK_GPG}" ${vask_gpg_options} --yes --local-user "${key}"
            --detach-sign --armor --output "${file}.asc" "${file}"
    ERROR_VARIABLE said RESULT_VARIABLE failed)
  if(failed)
    get_filename_component(name "${file}" NAME)
    vask_signing_failed("${key}" "${said}"
                        "everything was built, but ${name} is not signed and "
                        "dist/ is left as it was")
  endif()
endfunction()

# Signs what the release signs in DIR: SHA256SUMS, for whoever checks every
# file, and the source archive (vask-rpg-VERSION.tar.gz) on its own, for a
# distribution's watch file or RPM recipe, which check the tarball itself.
# Sets RESULT to the signatures' names.
function(vask_sign_release key dir result)
  file(GLOB names RELATIVE "${dir}" "${dir}/*")
  list(FILTER names INCLUDE REGEX "^(SHA256SUMS|vask-rpg-[0-9.]+[.]tar[.]gz)$")
  list(SORT names)
  set(signatures "")
  foreach(name IN LISTS names)
    vask_sign("${key}" "${dir}/${name}")
    list(APPEND signatures "${name}.asc")
  endforeach()
  set(${result} "${signatures}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED DIR OR "$ENV{VASK_SIGNING_KEY}" STREQUAL "")
    message(FATAL_ERROR "Usage: VASK_SIGNING_KEY=KEY cmake -DDIR=FOLDER -P "
                        "cmake/sign-sums.cmake")
  endif()
  vask_check_signing_key("$ENV{VASK_SIGNING_KEY}")
  vask_sign_release("$ENV{VASK_SIGNING_KEY}" "${DIR}" signatures)
  message(STATUS "Signed: ${signatures}")
endif()
