# Sources of the portable image-writer API (see image_writer.h). Including
# this file sets QUIL_IMAGE_WRITER_DIR and QUIL_IMAGE_WRITER_SOURCES, so a
# build for another target (such as the run-time's Windows tests) can compile
# the same writers without the rest of the packer.
set(QUIL_IMAGE_WRITER_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(QUIL_IMAGE_WRITER_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/link_records.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/overlay.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/relocation_list.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/resource_store.cpp")
