# Numbers to text and back: the portable rules and the entry points under the
# test prefix's en-US locale, then the entry points again under de-DE.
include(${CMAKE_SOURCE_DIR}/cmake/test-locales.cmake)

add_executable(number_text_tests
  number_format_test.cpp
  number_text_entries_test.cpp
  number_text_test.cpp)
target_link_libraries(number_text_tests PRIVATE quilrt gtest_main)
add_test(NAME number_text_tests COMMAND number_text_tests)

quil_test_locale(de_DE UTF-8 QUIL_DE_DE_ENV)
add_executable(number_text_locale_tests number_text_locale_test.cpp)
target_link_libraries(number_text_locale_tests PRIVATE quilrt gtest_main)
add_dependencies(number_text_locale_tests quil_locale_de_DE.UTF-8)
add_test(NAME number_text_locale_tests COMMAND number_text_locale_tests)
set_tests_properties(number_text_locale_tests PROPERTIES ENVIRONMENT "${QUIL_DE_DE_ENV}")
