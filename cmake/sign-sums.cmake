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
  if(failed)
    string(STRIP "${said}" said)
    message(FATAL_ERROR "The key ${key} named in VASK_SIGNING_KEY cannot "
                        "sign (unknown, expired, revoked or without its "
                        "secret part); nothing was built. gpg says:\n${said}")
  endif()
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
