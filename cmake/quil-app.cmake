# Building application images from C or assembly sources with quilpack.
if(NOT QUIL_PACKER)
  message(FATAL_ERROR "QUIL_PACKER must name the host-built quilpack (scripts/build.sh sets it)")
endif()

# Code that becomes an application image: every routine keeps its frame, each
# in its own section, with nothing that needs the C library.
set(QUIL_APP_FLAGS -O0 -ffunction-sections -fdata-sections -fno-asynchronous-unwind-tables
    -fno-stack-protector -mno-stack-arg-probe -fno-builtin)

# quil_app(NAME SOURCES src... [WINDOWS file.qui...] [OUTPUT_DIR dir] [DEFINES d...]
#          [PACK_OPTIONS o...])
# Packs NAME into DIR/NAME.exe and the development layout DIR/NAME/
# (DIR defaults to QUIL_E2E_DIR). WINDOWS are the application's classes and
# window descriptions in text form, packed beside its objects.
function(quil_app name)
  cmake_parse_arguments(APP "" "OUTPUT_DIR" "SOURCES;WINDOWS;DEFINES;PACK_OPTIONS" ${ARGN})
  list(TRANSFORM APP_WINDOWS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  if(NOT APP_OUTPUT_DIR)
    set(APP_OUTPUT_DIR ${QUIL_E2E_DIR})
  endif()
  add_library(${name}_objects OBJECT ${APP_SOURCES})
  target_compile_options(${name}_objects PRIVATE ${QUIL_APP_FLAGS})
  target_compile_definitions(${name}_objects PRIVATE ${APP_DEFINES})
  target_include_directories(${name}_objects PRIVATE ${PROJECT_SOURCE_DIR}/tools/sdk)
  add_custom_command(
    OUTPUT ${APP_OUTPUT_DIR}/${name}.exe ${APP_OUTPUT_DIR}/${name}/code1.dat
    COMMAND ${CMAKE_COMMAND} -E make_directory ${APP_OUTPUT_DIR}/${name}
    COMMAND ${QUIL_PACKER} ${APP_PACK_OPTIONS} --out-exe ${APP_OUTPUT_DIR}/${name}.exe
            --runtime $<TARGET_FILE:quilrun> --out-dat ${APP_OUTPUT_DIR}/${name}
            $<TARGET_OBJECTS:${name}_objects> ${APP_WINDOWS}
    DEPENDS quilrun ${name}_objects $<TARGET_OBJECTS:${name}_objects> ${QUIL_PACKER} ${APP_WINDOWS}
    COMMAND_EXPAND_LISTS
    COMMENT "Packing ${name}")
  add_custom_target(${name}_image ALL DEPENDS ${APP_OUTPUT_DIR}/${name}.exe)
endfunction()

