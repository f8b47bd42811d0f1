// What must hold for the number/text conversions on any input, shared by the
// native test and the fuzzer. The host's C library serves as the oracle: its
// strtod and printf round correctly, and on text the conversions' grammar
// accepts they must agree with it to the last bit and byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace quil {

// The first byte chooses what the rest is: a text to read as a number, a
// number (8 bytes) and a format, or a number for the plain text and the C
// forms %.Df and %.De. Returns a description of the first property that
// fails, or "".
std::string checkNumberTextProperties(const uint8_t* data, size_t n);

}  // namespace quil
