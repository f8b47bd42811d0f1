# Tests: GoogleTest programs registered with CTest, and libFuzzer targets.
# Unit tests live beside their module, in <module>/tests; see the README.
include(${CMAKE_CURRENT_LIST_DIR}/test-locales.cmake)
include(GoogleTest)

# How test programs' own code is compiled. The code under test comes from the
# libraries, built exactly as they ship; the test bodies themselves gain
# nothing from optimisation, and optimising them (GoogleTest's macros expand
# into very large functions) cost about half of the Windows build's compile
# time: -O2 -g took 2.5x the processor time of -O0 -g on a typical test file.
# The native build keeps -O1, which the sanitizers' own guidance asks for.
if(WIN32)
  set(QUIL_TEST_CODE_OPTIMISATION -O0)
else()
  set(QUIL_TEST_CODE_OPTIMISATION -O1)
endif()

# GoogleTest from Debian's sources, added once per build and built with the
# build's compiler (the cross compiler in the Windows build).
macro(quil_use_googletest)
  if(NOT TARGET gtest_main)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL)
    # The framework's own speed never shows in a test's result.
    target_compile_options(gtest PRIVATE ${QUIL_TEST_CODE_OPTIMISATION})
    target_compile_options(gtest_main PRIVATE ${QUIL_TEST_CODE_OPTIMISATION})
    if(WIN32)
      # One precompiled header for every Windows test program: GoogleTest and
      # the Windows headers took about half of each test file's compile time
      # at -O0, parsed again in each of about a hundred files. It is built
      # with exactly the test programs' options; a file compiled otherwise
      # (the compiler checks) simply parses its headers as before.
      file(WRITE ${PROJECT_BINARY_DIR}/quil_test_pch.cpp
           "// The translation unit that builds the test programs' precompiled header.\n")
      add_library(quil_test_pch STATIC ${PROJECT_BINARY_DIR}/quil_test_pch.cpp)
      target_link_libraries(quil_test_pch PRIVATE gtest)
      target_compile_options(quil_test_pch PRIVATE ${QUIL_TEST_CODE_OPTIMISATION})
      target_precompile_headers(quil_test_pch PRIVATE
        <windows.h> <gtest/gtest.h> <cstdint> <cstring> <functional> <memory> <string> <vector>)
    endif()
  endif()
endmacro()

# quil_gtest(<name> SOURCES ... DEPENDS <libraries> ... [DISCOVER]
#            [LOCALE <language, e.g. ja_JP>] [ENVIRONMENT <VAR=value> ...]
#            [WORKING_DIRECTORY <dir>])
# A test program of the current module and its CTest test (in the Windows
# build it runs under Wine, through the build's emulator). DISCOVER registers
# each test case with CTest instead of the program as one test. Linking a
# library's _checked twin puts the program under the sanitizers. LOCALE runs
# it under that user locale (UTF-8), generated for the build.
function(quil_gtest name)
  cmake_parse_arguments(A "DISCOVER" "WORKING_DIRECTORY;LOCALE" "SOURCES;DEPENDS;ENVIRONMENT" ${ARGN})
  quil_use_googletest()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPENDS} gtest_main)
  target_compile_options(${name} PRIVATE ${QUIL_TEST_CODE_OPTIMISATION})
  if(WIN32)
    target_precompile_headers(${name} REUSE_FROM quil_test_pch)
  else()
    target_compile_options(${name} PRIVATE -Wall -Wextra)
  endif()
  if(A_LOCALE)
    quil_test_locale(${A_LOCALE} UTF-8 locale_env)
    add_dependencies(${name} quil_locale_${A_LOCALE}.UTF-8)
    list(APPEND A_ENVIRONMENT ${locale_env})
  endif()
  if(A_DISCOVER)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
    return()
  endif()
  if(A_WORKING_DIRECTORY)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${A_WORKING_DIRECTORY})
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  if(A_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${A_ENVIRONMENT}")
  endif()
endfunction()

# The sources, headers and include folders of portable libraries and of
# every library beneath them, as absolute paths, for a compiler that is not
# the build's.
function(quil_library_closure sources_out headers_out includes_out)
  set(sources)
  set(headers)
  set(includes)
  foreach(lib ${ARGN})
    get_target_property(dir ${lib} SOURCE_DIR)
    get_target_property(type ${lib} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own ${lib} SOURCES)
      list(TRANSFORM own PREPEND ${dir}/ REGEX "^[^/]")
      list(APPEND sources ${own})
    endif()
    file(GLOB own_headers ${dir}/*.h ${dir}/*.def)
    list(APPEND headers ${own_headers})
    get_target_property(own_includes ${lib} INTERFACE_INCLUDE_DIRECTORIES)
    list(APPEND includes ${own_includes})
    get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    if(deps)
      quil_library_closure(s h i ${deps})
      list(APPEND sources ${s})
      list(APPEND headers ${h})
      list(APPEND includes ${i})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES sources)
  list(REMOVE_DUPLICATES includes)
  set(${sources_out} ${sources} PARENT_SCOPE)
  set(${headers_out} ${headers} PARENT_SCOPE)
  set(${includes_out} ${includes} PARENT_SCOPE)
endfunction()

# The object file of one portable source built for fuzzing (clang, coverage
# instrumentation, address and undefined-behaviour sanitizers), made once
# per build however many fuzz targets link it: the engines beneath the SQL
# layer are in several closures. Header dependencies come from the
# compiler's dependency file.
function(quil_fuzz_object source includes object_out target_out)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
  string(MAKE_C_IDENTIFIER "${relative}" id)
  set(object ${CMAKE_BINARY_DIR}/fuzz-objects/${id}.o)
  set(target quil_fuzz_object_${id})
  get_property(made GLOBAL PROPERTY QUIL_FUZZ_OBJECT_${id})
  if(NOT made)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-objects)
    add_custom_command(OUTPUT ${object}
      COMMAND ${QUIL_CLANGXX} -std=c++17 -g -O1 -fsanitize=fuzzer-no-link,address,undefined
              -fno-sanitize-recover=all ${includes} -MD -MF ${object}.d -c ${source} -o ${object}
      DEPENDS ${source}
      DEPFILE ${object}.d
      COMMENT "Building ${relative} for fuzzing"
      VERBATIM)
    add_custom_target(${target} DEPENDS ${object})
    set_property(GLOBAL PROPERTY QUIL_FUZZ_OBJECT_${id} TRUE)
  endif()
  set(${object_out} ${object} PARENT_SCOPE)
  set(${target_out} ${target} PARENT_SCOPE)
endfunction()

# quil_fuzz_target(<name> SOURCES ... DEPENDS <portable libraries> ...
#                  [RUN_SECONDS <n> ARGUMENTS <fuzzer arguments> ...])
# A libFuzzer target built natively with clang under the address and
# undefined-behaviour sanitizers, from its own sources and those of the
# portable libraries it names (the host compiler, gcc, has no libFuzzer).
# The libraries' sources become shared objects (quil_fuzz_object), so each
# is compiled once and in parallel with the rest of the build.
# With RUN_SECONDS it is built with everything and CTest runs it that long;
# without, it is built on demand (cmake --build <dir> --target <name>).
function(quil_fuzz_target name)
  cmake_parse_arguments(A "" "RUN_SECONDS" "SOURCES;DEPENDS;ARGUMENTS" ${ARGN})
  find_program(QUIL_CLANGXX NAMES clang++ clang++-14 REQUIRED)
  quil_library_closure(lib_sources lib_headers includes ${A_DEPENDS})
  list(TRANSFORM A_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  list(TRANSFORM includes PREPEND -I)
  set(objects)
  set(object_targets)
  foreach(source ${lib_sources})
    quil_fuzz_object(${source} "${includes}" object object_target)
    list(APPEND objects ${object})
    list(APPEND object_targets ${object_target})
  endforeach()
  file(GLOB own_headers ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(program ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(OUTPUT ${program}
    COMMAND ${QUIL_CLANGXX} -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined
            -fno-sanitize-recover=all ${includes} ${A_SOURCES} ${objects} -o ${program}
    DEPENDS ${A_SOURCES} ${objects} ${lib_headers} ${own_headers}
    COMMENT "Building the fuzz target ${name} with clang"
    VERBATIM)
  if(A_RUN_SECONDS)
    add_custom_target(${name} ALL DEPENDS ${program})
    add_test(NAME ${name} COMMAND ${program} -max_total_time=${A_RUN_SECONDS} ${A_ARGUMENTS})
  else()
    add_custom_target(${name} DEPENDS ${program})
  endif()
  add_dependencies(${name} ${object_targets})
endfunction()
