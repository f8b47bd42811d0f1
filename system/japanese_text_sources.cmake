# Sources of the portable Japanese text code (converters and guess, no
# platform headers). Including this file sets QUIL_JAPANESE_TEXT_DIR and
# QUIL_JAPANESE_TEXT_SOURCES, so the native checks compile exactly what the
# run-time runs.
set(QUIL_JAPANESE_TEXT_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(QUIL_JAPANESE_TEXT_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/euc_jp_conversion.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/iso2022jp_conversion.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/japanese_encoding_guess.cpp")
