// Colour values at the language boundary: 0x00RRGGBB. Portable code: the
// rules of the colour constructors (RGB, CMY, HSV) and component readers.
#pragma once
#include <cstdint>

namespace quil {

inline int32_t packColor(int32_t r, int32_t g, int32_t b) { return (r << 16) | (g << 8) | b; }
inline int32_t colorRed(int32_t c) { return (c >> 16) & 0xFF; }
inline int32_t colorGreen(int32_t c) { return (c >> 8) & 0xFF; }
inline int32_t colorBlue(int32_t c) { return c & 0xFF; }

// Components outside 0 ... 255 are clamped to the nearer end.
int32_t colorFromRgb(int32_t r, int32_t g, int32_t b);

// Each component is 1 - ink scaled to 0 ... 255 and truncated: inks
// outside 0 ... 1 clamp, and a NaN ink gives component 0.
int32_t colorFromCmy(double c, double m, double y);
// A hue outside [0, 1), NaN included, is taken as 0 (red).
int32_t colorFromHsv(double h, double s, double v);

// Components in 0 ... 1.
double colorCyan(int32_t c);
double colorMagenta(int32_t c);
double colorYellow(int32_t c);
double colorHue(int32_t c);         // 0 for greys
double colorSaturation(int32_t c);  // 0 for black
double colorValue(int32_t c);

}  // namespace quil
