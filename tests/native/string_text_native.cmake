# The portable text algorithms of the String type (search, Boyer-Moore,
# fields, replacing, case, trimming, character positions) under the
# sanitizers, with single-byte and synthetic double-byte tables.
add_executable(string_text_native_tests
  string_text_native_test.cpp
  ${CMAKE_SOURCE_DIR}/runtime/objects/locale_tables.cpp
  ${CMAKE_SOURCE_DIR}/runtime/objects/text_case.cpp
  ${CMAKE_SOURCE_DIR}/runtime/objects/text_fields.cpp
  ${CMAKE_SOURCE_DIR}/runtime/objects/text_search.cpp)
target_include_directories(string_text_native_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(string_text_native_tests PRIVATE -g -O1 -Wall -Wextra ${QUIL_SANITIZE})
target_link_options(string_text_native_tests PRIVATE ${QUIL_SANITIZE})
target_link_libraries(string_text_native_tests PRIVATE ${QUIL_NATIVE_GTEST_MAIN})
add_test(NAME string_text_native_tests COMMAND string_text_native_tests)
