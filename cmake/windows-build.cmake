# Settings shared by everything built for Windows.

# Frame pointers everywhere: the exception unwinder walks saved frame
# pointers through run-time frames. SSE2 arithmetic so that doubles round the
# same on every machine (x87 extended precision changes results such as
# floor(x + 0.5)).
set(QUIL_CODEGEN_FLAGS -fno-omit-frame-pointer -msse2 -mfpmath=sse)
add_compile_options(${QUIL_CODEGEN_FLAGS} -Wall -Wextra
                    $<$<COMPILE_LANGUAGE:ASM>:-x$<SEMICOLON>assembler-with-cpp>)
# Link statically: a dynamically linked program fails to start under Wine
# for want of the compiler's DLLs.
add_link_options(-static -static-libgcc -static-libstdc++)

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

# Every Windows program of the build runs under Wine, in the session that
# scripts/wine-session.sh keeps under the build folder.
set(QUIL_WINE_STATE ${CMAKE_BINARY_DIR}/wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh ${QUIL_WINE_STATE})

# The natively built image packer, from the host build.
set(QUIL_PACKER "" CACHE FILEPATH "The host-built image packer (quilpack)")

# quil_strip_keeping_symbols(<executable target>)
# Strips the program after every link (about 0.76 MB instead of 5.7 MB with
# debugging information; applications are packed onto the stripped one) and
# keeps its symbols in <name>.debug beside it, linked by .gnu_debuglink so
# that a debugger finds them.
function(quil_strip_keeping_symbols target)
  set(debug ${target}.debug)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:${target}> ${debug}
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${debug} $<TARGET_FILE_NAME:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    COMMENT "Stripping ${target}, symbols kept in ${debug}"
    VERBATIM)
endfunction()
