# Text encodings and conversion. The reference files come from the host's
# iconv at build time (make_jis_x0208_oracle.sh); the test runs in their
# folder and reads them by name.
set(QUIL_JIS_ORACLE_DIR ${CMAKE_CURRENT_BINARY_DIR}/jis_x0208_oracle)
set(QUIL_JIS_ORACLE_FILES jis.utf8 jis.euc jis.sjis jis.iso2022jp jis-cp932.utf8 jis-cp932.utf16le)
list(TRANSFORM QUIL_JIS_ORACLE_FILES PREPEND ${QUIL_JIS_ORACLE_DIR}/)
add_custom_command(OUTPUT ${QUIL_JIS_ORACLE_FILES}
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/make_jis_x0208_oracle.sh ${QUIL_JIS_ORACLE_DIR}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/make_jis_x0208_oracle.sh
  COMMENT "JIS X 0208 reference files from iconv")
add_custom_target(jis_x0208_oracle DEPENDS ${QUIL_JIS_ORACLE_FILES})

add_executable(text_encoding_tests
  japanese_conversion_test.cpp
  japanese_guess_test.cpp
  jis_x0208_oracle_test.cpp
  text_converter_test.cpp
  text_encoding_test_support.cpp)
target_link_libraries(text_encoding_tests PRIVATE quilrt gtest_main)
add_dependencies(text_encoding_tests jis_x0208_oracle)
add_test(NAME text_encoding_tests COMMAND text_encoding_tests WORKING_DIRECTORY ${QUIL_JIS_ORACLE_DIR})
