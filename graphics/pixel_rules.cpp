/*
 * Reads and writes single pixels of DibImage rows and of raw pixel memory, converting between
 * stored forms and 0x00RRGGBB colours. rawPixel decodes one stored value by depth, and
 * pixelColour, isTransparentWhite and the alpha builder all rest on it. makeTransparencyBitmaps
 * and premultipliedWithMask visit every pixel once and only read their source. The surface reader
 * and writer check bounds themselves, while the DibImage helpers expect x and y inside the image.
 */
#include "pixel_rules.h"

namespace quil {

namespace {

const uint8_t kFourBitTable[16][3] = {
    {255, 255, 255}, {252, 243, 5},   {255, 100, 2}, {221, 8, 6},  {242, 8, 132}, {70, 0, 165},
    {0, 0, 212},     {2, 171, 234},   {31, 183, 20}, {0, 100, 17}, {86, 44, 5},   {144, 113, 58},
    {192, 192, 192}, {128, 128, 128}, {64, 64, 64},  {0, 0, 0}};

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

// The raw value of pixel (x, y): an index, a 16-bit word or a colour.
uint32_t rawPixel(const DibImage& image, int32_t x, int32_t y) {
  // The offset is computed in size_t so that y times rowBytes cannot overflow int on large images.
  const uint8_t* row = image.pixels.data() + size_t(y) * size_t(image.rowBytes());
  switch (image.depth) {
    case 1:
      // 1-bit pixels are packed most significant bit first: x = 10 reads bit 5 of byte 1.
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      // Even x takes the high nibble and odd x the low one.
      return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case 8:
      return row[x];
    case 16:
      // 16-bit words are little-endian; the top bit is kept here and masked off by the callers.
      return uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;
    case 24:
      return rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case 32:
      return rgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]) | uint32_t(row[4 * x + 3]) << 24;
  }
  return 0;
}

void setBit(DibImage* image, int32_t x, int32_t y) {
  image->pixels[size_t(y) * size_t(image->rowBytes()) + size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
}

// The black of a picture's own depth, written at (x, y) of the copy.
void blacken(DibImage* image, int32_t x, int32_t y) {
  uint8_t* row = image->pixels.data() + size_t(y) * size_t(image->rowBytes());
  switch (image->depth) {
    case 1:
      row[x >> 3] |= uint8_t(0x80 >> (x & 7));  // entry 1 is black
      break;
    case 4:
      row[x >> 1] =
          (x & 1) ? uint8_t((row[x >> 1] & 0xF0) | 15) : uint8_t((row[x >> 1] & 0x0F) | 0xF0);
      break;
    case 8:
      row[x] = 0;
      break;
    case 16:
      row[2 * x] = row[2 * x + 1] = 0;
      break;
    case 24:
      row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = 0;
      break;
    case 32:
      row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = row[4 * x + 3] = 0;
      break;
  }
}

}  // namespace

uint32_t colourFrom555(uint16_t p) {
  // Each 5-bit part moves to the top of its byte with zero low bits: 0x7FFF gives 0xF8F8F8, not
  // 0xFFFFFF.
  return ((p & 0x3E0u) << 6) | ((p & 0x7C00u) << 9) | ((p & 0x1Fu) << 3);
}

uint16_t colourTo555(uint32_t c) {
  // Keeps the top 5 bits of each part, so 0xFFFFFF and 0xF8F8F8 both give 0x7FFF.
  return uint16_t(((c >> 6) & 0x3E0) | ((c >> 9) & 0x7C00) | ((c >> 3) & 0x1F));
}

std::vector<uint32_t> standardColourTable(int32_t depth) {
  std::vector<uint32_t> table;
  if (depth == 1) {
    table = {0xFFFFFF, 0x000000};
  } else if (depth == 4) {
    for (const auto& e : kFourBitTable) table.push_back(rgb(e[0], e[1], e[2]));
  } else if (depth == 8) {
    table.assign(256, 0);
    // A 6-by-6-by-6 cube in steps of 51 fills entries 0 to 215, and entries 216 to 255 stay 0.
    // Entry 215 (r = g = b = 5) is 0xFFFFFF, the white isTransparentWhite tests for, and entry 0
    // is black.
    for (uint32_t r = 0; r < 6; ++r)
      for (uint32_t g = 0; g < 6; ++g)
        for (uint32_t b = 0; b < 6; ++b) table[36 * r + 6 * g + b] = rgb(51 * r, 51 * g, 51 * b);
  }
  return table;
}

uint32_t pixelColour(const DibImage& image, int32_t x, int32_t y) {
  const uint32_t raw = rawPixel(image, x, y);
  switch (image.depth) {
    case 1:
    case 4:
    case 8:
      // An index past the table reads black, and so does every index when the table is empty.
      return raw < image.colours.size() ? image.colours[raw] : 0;
    case 16:
      return colourFrom555(uint16_t(raw));
    default:
      return raw & 0xFFFFFF;
  }
}

bool isTransparentWhite(const DibImage& image, int32_t x, int32_t y) {
  const uint32_t raw = rawPixel(image, x, y);
  switch (image.depth) {
    case 1:
    case 4:
      return raw == 0;
    case 8:
      return raw == 215;
    case 16:
      // The top bit is ignored, so 0xFFFF and 0x7FFF both count as white.
      return (raw & 0x7FFF) == 0x7FFF;
    default:
      return (raw & 0xFFFFFF) == 0xFFFFFF;
  }
}

TransparencyBitmaps makeTransparencyBitmaps(const DibImage& image) {
  TransparencyBitmaps t;
  t.mask.width = image.width;
  t.mask.height = image.height;
  t.mask.depth = 1;
  // With this table a set bit shows white, so the mask is white exactly where the picture is left
  // out.
  t.mask.colours = {0x000000, 0xFFFFFF};
  t.mask.pixels.assign(size_t(t.mask.rowBytes()) * size_t(image.height), 0);
  // The copy keeps the picture's own table, so the indices written by blacken are read against it.
  t.maskedCopy = image;
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x)
      if (isTransparentWhite(image, x, y)) {
        setBit(&t.mask, x, y);
        blacken(&t.maskedCopy, x, y);
      }
  return t;
}

std::vector<uint32_t> premultipliedWithMask(const DibImage& image, const DibImage* mask) {
  // A mask of another size is not read at all, rather than read with mismatched coordinates.
  const bool masked = mask && mask->width == image.width && mask->height == image.height;
  std::vector<uint32_t> out(size_t(image.width) * size_t(image.height));
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x) {
      const uint32_t c = pixelColour(image, x, y);
      uint32_t alpha = 255;
      if (masked) {
        const uint32_t m = pixelColour(*mask, x, y);
        const uint32_t grey = (((m >> 16) & 0xFF) + ((m >> 8) & 0xFF) + (m & 0xFF)) / 3;
        // Worked example: a mask pixel 0x808080 has grey 128 and gives alpha 127, so a red part of
        // 200 becomes 200 * 127 / 255 = 99.
        alpha = 255 - grey;
      }
      const uint32_t r = ((c >> 16) & 0xFF) * alpha / 255, g = ((c >> 8) & 0xFF) * alpha / 255,
                     b = (c & 0xFF) * alpha / 255;
      // Stored little-endian, the word lies in memory as blue, green, red, alpha.
      out[size_t(y) * size_t(image.width) + size_t(x)] = alpha << 24 | r << 16 | g << 8 | b;
    }
  return out;
}

uint32_t readSurfacePixel(const PixelMemory& m, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= m.width || y >= m.height) return 0;
  const uint8_t* row = m.base + size_t(y) * size_t(m.rowBytes);
  switch (m.depth) {
    case 16:
      return colourFrom555(uint16_t(row[2 * x] | row[2 * x + 1] << 8));
    case 24:
      return rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case 32:
      return rgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
  }
  return 0;
}

void writeSurfacePixel(const PixelMemory& m, int32_t x, int32_t y, uint32_t c) {
  if (x < 0 || y < 0 || x >= m.width || y >= m.height) return;
  uint8_t* row = m.base + size_t(y) * size_t(m.rowBytes);
  switch (m.depth) {
    case 16: {
      const uint16_t p = colourTo555(c);
      row[2 * x] = uint8_t(p);
      row[2 * x + 1] = uint8_t(p >> 8);
      break;
    }
    case 24:
      row[3 * x] = uint8_t(c);
      row[3 * x + 1] = uint8_t(c >> 8);
      row[3 * x + 2] = uint8_t(c >> 16);
      break;
    case 32:
      // All four bytes are written, so the colour's top byte (0 for a 0x00RRGGBB value) lands in
      // the fourth.
      for (int i = 0; i < 4; ++i) row[4 * x + i] = uint8_t(c >> (8 * i));
      break;
  }
}

std::vector<std::pair<int32_t, int32_t>> polygonPoints(const std::vector<int32_t>& elements) {
  std::vector<std::pair<int32_t, int32_t>> points;
  // Starting at 1 and requiring i + 1 in range gives the pairs 1-2, 3-4 and so on. With 6
  // elements, element 5 is left out.
  for (size_t i = 1; i + 1 < elements.size(); i += 2)
    points.emplace_back(elements[i], elements[i + 1]);
  return points;
}

}  // namespace quil
