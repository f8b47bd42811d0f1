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
