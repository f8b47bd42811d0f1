# Numbers to text and back (runtime/objects/number_*.cpp): the portable
# tables of tests/unit, and the host's C library as the oracle on random
# inputs and on the fuzzer's corpus kept in corpus/number_text.
set(QUIL_NUMBER_TEXT_SOURCES
  ${CMAKE_SOURCE_DIR}/runtime/objects/case_fold.cpp
  ${CMAKE_SOURCE_DIR}/runtime/objects/number_format.cpp
  ${CMAKE_SOURCE_DIR}/runtime/objects/number_text.cpp)
set(QUIL_NUMBER_TEXT_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/number_text)

add_executable(number_text_native_tests
  number_text_native_test.cpp
  number_text_properties.cpp
  ${CMAKE_SOURCE_DIR}/tests/unit/number_format_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/unit/number_text_test.cpp
  ${QUIL_NUMBER_TEXT_SOURCES})
target_include_directories(number_text_native_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(number_text_native_tests PRIVATE
  QUIL_NUMBER_TEXT_CORPUS="${QUIL_NUMBER_TEXT_CORPUS}")
target_compile_options(number_text_native_tests PRIVATE -g -Wall -Wextra ${QUIL_SANITIZE})
target_link_options(number_text_native_tests PRIVATE ${QUIL_SANITIZE})
target_link_libraries(number_text_native_tests PRIVATE ${QUIL_NATIVE_GTEST_MAIN})
add_test(NAME number_text_native_tests COMMAND number_text_native_tests)

# With clang, a libFuzzer target over the same properties, run by hand on a
# copy of the corpus, whose new finds can be merged back:
#   CXX=clang++ cmake -S . -B <dir> && cmake --build <dir> --target number_text_fuzzer
#   cp -r tests/native/corpus/number_text <work>
#   <dir>/tests/native/number_text_fuzzer -max_total_time=120 -max_len=96 <work>
#   <dir>/tests/native/number_text_fuzzer -merge=1 tests/native/corpus/number_text <work>
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_executable(number_text_fuzzer EXCLUDE_FROM_ALL
    number_text_fuzz_target.cpp
    number_text_properties.cpp
    ${QUIL_NUMBER_TEXT_SOURCES})
  target_include_directories(number_text_fuzzer PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(number_text_fuzzer PRIVATE -g -fsanitize=fuzzer ${QUIL_SANITIZE})
  target_link_options(number_text_fuzzer PRIVATE -fsanitize=fuzzer ${QUIL_SANITIZE})
endif()
