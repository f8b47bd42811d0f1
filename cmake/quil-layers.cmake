# Layers: every folder of the run-time is a CMake library, and a library's
# sources reach another folder's headers only when they link that folder's
# library.
#
# Headers are included by their path from the source root
# ("runtime/core/object_model.h"), but the source root itself is on no include
# path. Instead each folder has a view: a directory in the build tree that
# holds nothing but a link to that one folder under its own path. A library
# puts its view on its public include path, so the views a source can see are
# exactly those of the libraries it links, directly or through the layers
# beneath. An include against the direction of the layers names a folder
# whose view is missing, and the compiler stops with "No such file or
# directory". Within a folder, headers are included by their bare name.

# The view of the current source folder; its root goes into ${out}.
function(quil_folder_view out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "+" key "${rel}")
  set(root ${PROJECT_BINARY_DIR}/layer-views/${key})
  get_filename_component(parent ${root}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${rel})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${rel} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# quil_library(<name> [PORTABLE] [SOURCES ...] [DEPENDS <libraries> ...]
#              [SYSTEM <platform libraries> ...])
# A library of the current folder. Without sources it is a header-only
# (interface) library. PORTABLE marks code without Windows or the run-time:
# it is built in the host build too, where it also gets a twin <name>_checked
# under the address and undefined-behaviour sanitizers, for native tests and
# fuzz targets; a portable library depends only on portable libraries.
function(quil_library name)
  cmake_parse_arguments(A "PORTABLE" "" "SOURCES;DEPENDS;SYSTEM" ${ARGN})
  if(NOT WIN32 AND NOT A_PORTABLE)
    message(FATAL_ERROR "${name}: only portable libraries are built natively")
  endif()
  quil_folder_view(view)
  set(variants ${name})
  if(A_PORTABLE AND NOT WIN32)
    list(APPEND variants ${name}_checked)
  endif()
  foreach(target ${variants})
    set(deps ${A_DEPENDS})
    if(target MATCHES "_checked$")
      list(TRANSFORM deps APPEND _checked)
    endif()
    if(A_SOURCES)
      add_library(${target} STATIC ${A_SOURCES})
      set(scope PUBLIC)
    else()
      add_library(${target} INTERFACE)
      set(scope INTERFACE)
    endif()
    target_include_directories(${target} ${scope} ${view})
    target_link_libraries(${target} ${scope} ${deps} ${A_SYSTEM})
    if(A_SOURCES AND NOT WIN32)
      target_compile_options(${target} PRIVATE -Wall -Wextra)
    endif()
  endforeach()
  if(A_SOURCES AND A_PORTABLE AND NOT WIN32)
    quil_sanitize(${name}_checked)
    target_compile_options(${name}_checked PUBLIC -O1 -g)
  endif()
endfunction()

# The sanitizers of the native checks; a program linking a checked library
# gets them at link time through its public options.
set(QUIL_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
function(quil_sanitize target)
  target_compile_options(${target} PUBLIC ${QUIL_SANITIZE})
  target_link_options(${target} PUBLIC ${QUIL_SANITIZE})
endfunction()
