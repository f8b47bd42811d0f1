// Colour values at the language boundary: 0x00RRGGBB.
#pragma once
#include <cstdint>

namespace quil {

inline int32_t packColor(int32_t r, int32_t g, int32_t b) { return (r << 16) | (g << 8) | b; }
inline int32_t colorRed(int32_t c) { return (c >> 16) & 0xFF; }
inline int32_t colorGreen(int32_t c) { return (c >> 8) & 0xFF; }
inline int32_t colorBlue(int32_t c) { return c & 0xFF; }

}  // namespace quil
