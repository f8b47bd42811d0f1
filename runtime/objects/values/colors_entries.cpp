// Colour entry points: the constructors (RGB, CMY, HSV) and the component
// readers.
#include "colors.h"
#include "runtime/core/entry_points.h"

using namespace quil;

extern "C" {

// C-linkage __cdecl wrappers through which compiled programs reach the colour constructors; all
// range handling, clamping and NaN included, happens in the colors.cpp functions.
int32_t __cdecl RuntimeRGB(int32_t r, int32_t g, int32_t b) { return colorFromRgb(r, g, b); }
int32_t __cdecl RuntimeCMY(double c, double m, double y) { return colorFromCmy(c, m, y); }
int32_t __cdecl RuntimeHSV(double h, double s, double v) { return colorFromHsv(h, s, v); }

// Each reader masks one byte, so bits above the 24 colour bits of c, a sign included, are ignored.
int32_t __cdecl readColorRed(int32_t c) { return colorRed(c); }
int32_t __cdecl readColorGreen(int32_t c) { return colorGreen(c); }
int32_t __cdecl readColorBlue(int32_t c) { return colorBlue(c); }

double __cdecl readColorCyan(int32_t c) { return colorCyan(c); }
double __cdecl readColorMagenta(int32_t c) { return colorMagenta(c); }
double __cdecl readColorYellow(int32_t c) { return colorYellow(c); }

double __cdecl readColorValue(int32_t c) { return colorValue(c); }
double __cdecl readColorSaturation(int32_t c) { return colorSaturation(c); }
double __cdecl readColorHue(int32_t c) { return colorHue(c); }

}  // extern "C"
