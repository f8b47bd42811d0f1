# Tests that need a user locale other than en-US. Wine takes the user locale
# from the environment (LC_ALL, LANG) and finds glibc locales through
# LOCPATH; the locales are generated under the build folder, never installed
# system-wide.
#
#   quil_test_locale(<language> <charset> <variable>)
#
# e.g. quil_test_locale(de_DE UTF-8 env): makes the target
# quil_locale_de_DE.UTF-8 that generates the locale (localedef, about 1 s,
# once per build folder) and sets <variable> to the environment a test needs
# to run under it (for the ENVIRONMENT test property). Any directory may ask
# for the same locale again; a test's executable depends on the target.
set(QUIL_TEST_LOCALE_DIR ${CMAKE_BINARY_DIR}/test-locales)

function(quil_test_locale language charset variable)
  set(locale ${language}.${charset})
  set(${variable} "LOCPATH=${QUIL_TEST_LOCALE_DIR};LANG=${locale};LC_ALL=${locale}" PARENT_SCOPE)
  set(target quil_locale_${locale})
  if(TARGET ${target})
    return()
  endif()
  set(out ${QUIL_TEST_LOCALE_DIR}/${locale})
  # localedef exits with 1 for warnings about the source; the files are there.
  add_custom_command(OUTPUT ${out}/LC_CTYPE
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUIL_TEST_LOCALE_DIR}
    COMMAND sh -c "localedef -i ${language} -f ${charset} '${out}' || test -f '${out}/LC_CTYPE'"
    COMMENT "Generating the ${locale} locale for tests"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${out}/LC_CTYPE)
endfunction()
