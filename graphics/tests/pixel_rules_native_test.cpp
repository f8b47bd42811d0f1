// The picture layer's pixel rules without GDI: colour conversions, the
// colour tables of new pictures, transparency per depth (the source never
// changes), per-pixel alpha from a mask, RGBSurface access and polygon points.
#include <gtest/gtest.h>

#include "graphics/pixel_rules.h"

namespace quil {
namespace {

TEST(PixelRules, ComponentsWidenAndNarrow) {
  // Widening repeats the byte into both halves, so 0x12 becomes 0x1212, and narrowing recovers the
  // original byte for every value tried.
  for (uint32_t c : {0u, 0x12u, 0x7Fu, 0xFFu}) EXPECT_EQ(narrowComponent(widenComponent(c)), c);
  EXPECT_EQ(widenComponent(0xFF), 0xFFFF);
  EXPECT_EQ(widenComponent(0x12), 0x1212);
}

TEST(PixelRules, SixteenBitPixelsKeepTheTopFiveBits) {
  EXPECT_EQ(colourFrom555(colourTo555(0x123456)), 0x103050u);
  EXPECT_EQ(colourTo555(0xFFFFFF), 0x7FFF);
  EXPECT_EQ(colourFrom555(0x7C00), 0xF80000u);
  // These expected values rule out plain bit replication, which would turn 16 into 132 rather than
  // 131.
  EXPECT_EQ(expand5(31), 255);
  EXPECT_EQ(expand5(16), 131);
}

TEST(PixelRules, ColourTablesOfNewPictures) {
  EXPECT_EQ(standardColourTable(1), (std::vector<uint32_t>{0xFFFFFF, 0}));
  const auto four = standardColourTable(4);
  ASSERT_EQ(four.size(), 16u);
  EXPECT_EQ(four[1], 0xFCF305u);
  EXPECT_EQ(four[15], 0u);
  const auto eight = standardColourTable(8);
  ASSERT_EQ(eight.size(), 256u);
  EXPECT_EQ(eight[0], 0u);
  EXPECT_EQ(eight[215], 0xFFFFFFu);
  // Entry 36*r+6*g+b with component steps of 0x33 gives 0x33, 0x66 and 0x99 for r=1, g=2, b=3.
  // Entry 215 is r=g=b=5, which is white.
  EXPECT_EQ(eight[36 * 1 + 6 * 2 + 3], 0x336699u);
  EXPECT_EQ(eight[255], 0u);
  EXPECT_TRUE(standardColourTable(24).empty());
}

// A 2 x 1 image of depth d: pixel 0 white (by that depth's rule), pixel 1 not.
DibImage whiteThenOther(int32_t depth) {
  DibImage image;
  image.width = 2;
  image.height = 1;
  image.depth = depth;
  image.colours = standardColourTable(depth);
  image.pixels.assign(4, 0);
  switch (depth) {
    case 1:
      // One-bit pixels are packed from the most significant bit, so 0x40 gives index 0 in bit 7
      // and index 1 in bit 6.
      image.pixels[0] = 0x40;
      break;  // index 0, then 1
    case 4:
      image.pixels[0] = 0x0F;
      break;  // index 0, then 15
    case 8:
      image.pixels = {215, 0, 0, 0};
      break;
    case 16:
      // 0x7FFF has all three 5-bit fields full, while 0x3FFF lacks the top red bit and so is not
      // white.
      image.pixels = {0xFF, 0x7F, 0xFF, 0x3F};
      break;
    case 24:
      // The 24-bit row of 6 bytes is padded to 8. The second pixel differs from white only in its
      // first byte, 0xFE.
      image.pixels = {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0, 0};
      image.pixels.resize(8);
      break;
    case 32:
      image.pixels = {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0x7F, 0};
      break;
  }
  return image;
}

TEST(PixelRules, TransparencyFindsEachDepthsWhiteAndLeavesTheSourceAlone) {
  for (int32_t depth : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(depth);
    const DibImage image = whiteThenOther(depth);
    const DibImage before = image;
    EXPECT_TRUE(isTransparentWhite(image, 0, 0));
    EXPECT_FALSE(isTransparentWhite(image, 1, 0));
    const TransparencyBitmaps t = makeTransparencyBitmaps(image);
    // The mask is 1 bit deep with pixel 0 in the top bit, so 0x80 means the first pixel is masked
    // and the second is not.
    EXPECT_EQ(t.mask.pixels[0] & 0xC0, 0x80);        // white masked, the other not
    EXPECT_EQ(pixelColour(t.maskedCopy, 0, 0), 0u);  // white became black
    EXPECT_EQ(pixelColour(t.maskedCopy, 1, 0), pixelColour(image, 1, 0));
    EXPECT_EQ(image.pixels, before.pixels);
  }
}

TEST(PixelRules, AlphaIsPerPixelAndABlackMaskKeepsThePictureOpaque) {
  DibImage image;
  image.width = 3;
  image.height = 1;
  image.depth = 24;
  image.pixels = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0, 0, 0};
  DibImage mask;
  mask.width = 3;
  mask.height = 1;
  mask.depth = 8;
  mask.colours = standardColourTable(8);
  // Pixels are stored blue first, so the image row reads red, green, blue. Mask grey 153 (0x99)
  // gives alpha 255-153=102 (0x66), and full blue times 102/255 is 0x66. A white mask entry gives
  // alpha 0.
  mask.pixels = {0, 215, 36 * 3 + 6 * 3 + 3, 0};  // black, white, mid grey (153)
  const std::vector<uint32_t> out = premultipliedWithMask(image, &mask);
  EXPECT_EQ(out[0], 0xFFFF0000u);  // opaque red
  EXPECT_EQ(out[1], 0x00000000u);  // transparent
  EXPECT_EQ(out[2], 0x66000066u);  // alpha 102, blue premultiplied
  EXPECT_EQ(premultipliedWithMask(image, nullptr)[1], 0xFF00FF00u);
}

TEST(PixelRules, SurfacePixelsInsideAndOutside) {
  for (int32_t depth : {16, 24, 32}) {
    SCOPED_TRACE(depth);
    std::vector<uint8_t> memory(64, 0xFF);
    const PixelMemory m{memory.data(), 16, depth, 3, 2};
    writeSurfacePixel(m, 1, 1, 0x123456);
    EXPECT_EQ(readSurfacePixel(m, 1, 1), depth == 16 ? 0x103050u : 0x123456u);
    // Memory filled with 0xFF reads at 16 bits as 0x7FFF plus an ignored top bit, and each 5-bit
    // field of that shows as 0xF8.
    EXPECT_EQ(readSurfacePixel(m, 0, 0), depth == 16 ? 0xF8F8F8u : 0xFFFFFFu);
    // The checks treat a 3 x 2 area as inside and everything from byte 32 on as outside, which is
    // two rows of 16 bytes. Writes outside must change nothing, and reads outside give 0.
    for (auto xy : {std::pair<int, int>{3, 0}, {0, 2}, {-1, 0}, {0, -1}}) {
      writeSurfacePixel(m, xy.first, xy.second, 0);
      EXPECT_EQ(readSurfacePixel(m, xy.first, xy.second), 0u);
    }
    EXPECT_EQ(std::count(memory.begin() + 32, memory.end(), 0xFF), 32) << "written outside";
  }
  std::vector<uint8_t> memory(16, 0xFF);
  // Memory 8 bits deep is not read as a surface, so the read gives 0.
  EXPECT_EQ(readSurfacePixel({memory.data(), 4, 8, 4, 4}, 0, 0), 0u);
}

TEST(PixelRules, PolygonPointsArePairsFromElementOne) {
  using P = std::vector<std::pair<int32_t, int32_t>>;
  // Element 0 is skipped, and an odd value left at the end is dropped rather than paired.
  EXPECT_EQ(polygonPoints({9, 1, 2, 3, 4, 5}), (P{{1, 2}, {3, 4}}));
  EXPECT_EQ(polygonPoints({9, 1, 2, 3, 4}), (P{{1, 2}, {3, 4}}));
  EXPECT_EQ(polygonPoints({9, 1}), P{});
  EXPECT_EQ(polygonPoints({}), P{});
}

}  // namespace
}  // namespace quil
