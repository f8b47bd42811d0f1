// The picture layer's pixel rules, apart from GDI: colour conversions
// between the language's 0x00RRGGBB, the drawing context's 16-bit
// components and 5-5-5 stored pixels; the colour tables of new pictures;
// which pixel counts as white for transparency; per-pixel alpha from a
// mask; the pixel access of RGBSurface; and the points of a polygon.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "dib_image.h"

namespace quil {

// 8-bit parts widen to 16 bits by times 257; narrowing takes the high byte.
inline uint16_t widenComponent(uint32_t c8) { return uint16_t((c8 & 0xFF) * 257); }
inline uint8_t narrowComponent(uint16_t c16) { return uint8_t(c16 >> 8); }

// 5-5-5 pixels (red in bits 10-14) and colours, as RGBSurface reads and
// writes them: the 5 bits move to the top of each 8-bit part.
uint32_t colourFrom555(uint16_t pixel);
uint16_t colourTo555(uint32_t colour);
// 5-bit parts spread over the whole 0..255 range (exports of stored images).
inline uint8_t expand5(uint32_t c5) { return uint8_t((c5 & 0x1F) * 255 / 31); }

// The colour table of a new picture of that depth (none above 8 bits).
std::vector<uint32_t> standardColourTable(int32_t depth);

// The colour of pixel (x, y), 0x00RRGGBB; indexes past the table read black.
uint32_t pixelColour(const DibImage& image, int32_t x, int32_t y);

// True when the pixel is the white that transparency leaves out: table
// entry 0 of a 1- or 4-bit picture, entry 215 of an 8-bit one, all 15 low
// bits of a 16-bit pixel, all 24 colour bits at 24 and 32 bits.
bool isTransparentWhite(const DibImage& image, int32_t x, int32_t y);

// The two bitmaps of transparent drawing: a 1-bit mask (table black then
// white; 1 where the picture is white) and a copy of the picture whose
// white pixels are black. The source is never modified.
struct TransparencyBitmaps {
  DibImage mask;
  DibImage maskedCopy;
};
TransparencyBitmaps makeTransparencyBitmaps(const DibImage& image);

// The picture's pixels as 32-bit premultiplied blue, green, red, alpha
// words (the form per-pixel alpha blending takes), top row first. The alpha
// of each pixel is 255 minus the grey of the mask's pixel at the same place
// (a black mask leaves the picture opaque); a mask of another size, or
// none, gives alpha 255.
std::vector<uint32_t> premultipliedWithMask(const DibImage& image, const DibImage* mask);

// RGBSurface access to raw pixel memory. Outside the image a read gives 0
// and a write does nothing; depths other than 16, 24 and 32 read 0.
struct PixelMemory {
  uint8_t* base;
  int32_t rowBytes;
  int32_t depth;
  int32_t width;
  int32_t height;
};
uint32_t readSurfacePixel(const PixelMemory& m, int32_t x, int32_t y);
void writeSurfacePixel(const PixelMemory& m, int32_t x, int32_t y, uint32_t colour);

// The points of a polygon given as the elements of an integer array, pairs
// from element 1 on: (a(1), a(2)), (a(3), a(4)), ...; element 0 and a last
// unpaired element are not used.
std::vector<std::pair<int32_t, int32_t>> polygonPoints(const std::vector<int32_t>& elements);

}  // namespace quil
