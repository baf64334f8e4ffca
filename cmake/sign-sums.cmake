# Signs the release's checksums with GnuPG, as the builder asks by naming a
# key (a fingerprint or a user id in the keyring; GNUPGHOME is honoured) in
# VASK_SIGNING_KEY. Included by release.cmake; also a command of its own,
# for the tests:
#   VASK_SIGNING_KEY=KEY cmake -DSUMS=dist/SHA256SUMS -P cmake/sign-sums.cmake

# Fails unless KEY can sign now: known, with its secret part, not expired
# or revoked. The release asks before it builds anything.
function(vask_check_signing_key key)
  find_program(VASK_GPG gpg)
  if(NOT VASK_GPG)
    message(FATAL_ERROR "VASK_SIGNING_KEY names the key ${key}, but there "
                        "is no gpg to sign with (Debian: gnupg)")
  endif()
  execute_process(
    COMMAND "${VASK_GPG}" --batch --no-tty --local-user "${key}"
            --detach-sign --armor --output -
    INPUT_FILE "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    OUTPUT_QUIET ERROR_VARIABLE said RESULT_VARIABLE failed)
  if(NOT failed)
    return()
  endif()
  string(STRIP "${said}" said)
  # A secret part that is here and valid, and still no signature: it is
  # locked with a passphrase that gpg-agent does not hold (in --batch, gpg
  # asks for none).
  execute_process(
    COMMAND "${VASK_GPG}" --batch --no-tty --with-colons --list-secret-keys
            "${key}"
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
                        "passphrase, which gpg-agent does not hold; nothing "
                        "was built. Give it to the agent first, by signing "
                        "anything once in a terminal:\n"
                        "  echo | gpg --local-user ${key} --clearsign "
                        ">/dev/null\n"
                        "and start the release again while the agent keeps "
                        "it (default-cache-ttl in gpg-agent.conf; BUILDING.md "
                        "says more). gpg says:\n${said}")
  endif()
  message(FATAL_ERROR "The key ${key} named in VASK_SIGNING_KEY cannot "
                      "sign (unknown, expired, revoked or without its "
                      "secret part); nothing was built. gpg says:\n${said}")
endfunction()

# Sets RESULT to the first user ID of KEY ("Name <address>"), the
# publisher the signature names.
function(vask_signing_key_user key result)
  execute_process(
    COMMAND "${VASK_GPG}" --batch --no-tty --with-colons --list-secret-keys
            "${key}"
    OUTPUT_VARIABLE listing ERROR_QUIET)
  string(REGEX MATCH "(^|\n)uid:[^:]*:[^:]*:[^:]*:[^:]*:[^:]*:[^:]*:[^:]*:[^:]*:([^:\n]+)"
         found "${listing}")
  # gpg writes a colon in a field as \x3a.
  string(REPLACE "\\x3a" ":" user "${CMAKE_MATCH_2}")
  set(${result} "${user}" PARENT_SCOPE)
endfunction()

# Writes SUMS.asc, an armoured detached signature of SUMS made with KEY;
# SUMS itself is left as it is.
function(vask_sign_sums key sums)
  execute_process(
    COMMAND "${VASK_GPG}" --batch --no-tty --yes --local-user "${key}"
            --detach-sign --armor --output "${sums}.asc" "${sums}"
    ERROR_VARIABLE said RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gpg could not sign ${sums} with ${key}:\n${said}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED SUMS OR "$ENV{VASK_SIGNING_KEY}" STREQUAL "")
    message(FATAL_ERROR "Usage: VASK_SIGNING_KEY=KEY cmake -DSUMS=FILE -P "
                        "cmake/sign-sums.cmake")
  endif()
  vask_check_signing_key("$ENV{VASK_SIGNING_KEY}")
  vask_sign_sums("$ENV{VASK_SIGNING_KEY}" "${SUMS}")
endif()
