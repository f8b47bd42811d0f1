// What must hold for the Japanese converters and the guess on any input,
// shared by the native test and the fuzzer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace quil {

// Runs every converter and the guess over data[0, n) (which the caller holds
// in a buffer of exactly n bytes, so that the sanitizer sees any read past
// it) and over well-formed Shift-JIS made from the same bytes. Returns a
// description of the first property that fails, or "".
std::string checkJapaneseTextProperties(const uint8_t* data, size_t n);

// Well-formed Shift-JIS chosen by the bytes: ASCII without escapes, line
// breaks, half-width katakana and pairs of every lead and trail byte.
std::string wellFormedShiftJis(const uint8_t* data, size_t n);

}  // namespace quil
