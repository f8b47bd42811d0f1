# The String type: records, internal operations and the string functions of
# compiled code, in Wine's default single-byte locale (en-US, code page
# 1252), and again in double-byte mode under ja-JP (code page 932).
include(${CMAKE_SOURCE_DIR}/cmake/test-locales.cmake)

add_executable(string_tests
  string_case_test.cpp
  string_record_test.cpp
  string_search_test.cpp
  string_substring_test.cpp)
target_link_libraries(string_tests PRIVATE quilrt gtest_main)
add_test(NAME string_tests COMMAND string_tests)

quil_test_locale(ja_JP UTF-8 QUIL_JA_JP_ENV)
add_executable(string_dbcs_tests string_dbcs_test.cpp)
target_link_libraries(string_dbcs_tests PRIVATE quilrt gtest_main)
add_dependencies(string_dbcs_tests quil_locale_ja_JP.UTF-8)
add_test(NAME string_dbcs_tests COMMAND string_dbcs_tests)
set_tests_properties(string_dbcs_tests PROPERTIES ENVIRONMENT "${QUIL_JA_JP_ENV}")
