// Colour constructors and readers against independent conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/base/hex_text.h"
#include "runtime/core/entry_points.h"

namespace quil {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Shift 16 reads red, 8 green and 0 blue, as 0x123456 gives red 0x12.
int component(int32_t c, int shift) { return (c >> shift) & 0xFF; }

// The value is floored, not rounded, and clamped to 0..255: 1.0 gives 255 and 0.5 gives
// floor(127.5) = 127.
int truncated255(double unit) {
  const double v = std::floor(unit * 255.0);
  return v < 0 ? 0 : v > 255 ? 255 : int(v);
}

// HSV to RGB through chroma: C = v s, X = C (1 - |H' mod 2 - 1|), m = v - C.
void hsvByChroma(double h, double s, double v, int rgb[3]) {
  const double c = v * s, hp = h * 6.0, x = c * (1.0 - std::fabs(std::fmod(hp, 2.0) - 1.0)),
               m = v - c;
  double r1 = 0, g1 = 0, b1 = 0;
  // int(hp) picks the sextant; h = 1 gives hp = 6, which falls to the default case.
  switch (int(hp)) {
    case 0:
      r1 = c, g1 = x;
      break;
    case 1:
      r1 = x, g1 = c;
      break;
    case 2:
      g1 = c, b1 = x;
      break;
    case 3:
      g1 = x, b1 = c;
      break;
    case 4:
      r1 = x, b1 = c;
      break;
    default:
      r1 = c, b1 = x;
      break;
  }
  rgb[0] = truncated255(r1 + m);
  rgb[1] = truncated255(g1 + m);
  rgb[2] = truncated255(b1 + m);
}

TEST(Colors, RgbClampsAndPacks) {
  // 300 clamps to 0xFF and -5 to 0.
  EXPECT_EQ(RuntimeRGB(300, -5, 128), 0xFF0080);
  EXPECT_EQ(RuntimeRGB(0x12, 0x34, 0x56), 0x123456);
  EXPECT_EQ(RuntimeRGB(INT32_MIN, INT32_MAX, 255), 0x00FFFF);
  EXPECT_EQ(readColorRed(0x123456), 0x12);
  EXPECT_EQ(readColorGreen(0x123456), 0x34);
  EXPECT_EQ(readColorBlue(0x123456), 0x56);
  // Only the low 24 bits hold components.
  EXPECT_EQ(readColorRed(int32_t(0xFF123456)), 0x12);  // the top byte is not a component
}

TEST(Colors, HsvAgreesWithTheChromaConversion) {
  for (int hi = 0; hi < 360; ++hi)
    for (int si = 0; si <= 20; ++si)
      for (int vi = 0; vi <= 20; ++vi) {
        // 360 hues × 21 saturations × 21 values, each checked channel by channel.
        const double h = hi / 360.0, s = si / 20.0, v = vi / 20.0;
        int expected[3];
        hsvByChroma(h, s, v, expected);
        const int32_t got = RuntimeHSV(h, s, v);
        for (int k = 0; k < 3;
             ++k)  // the last bit of a product may fall either side of a whole value
          ASSERT_NEAR(component(got, 16 - 8 * k), expected[k], 1)
              << h << " " << s << " " << v << " k " << k;
      }
}

TEST(Colors, HsvEdges) {
  EXPECT_EQ(RuntimeHSV(0.0, 1.0, 1.0), 0xFF0000);
  EXPECT_EQ(RuntimeHSV(1.0 / 3, 1.0, 1.0), 0x00FF00);
  EXPECT_EQ(RuntimeHSV(2.0 / 3, 1.0, 1.0), 0x0000FF);
  // Hues at 1 or above, below 0, and NaN are red.
  for (double h : {1.0, 1.5, -0.25, kNaN}) EXPECT_EQ(RuntimeHSV(h, 1.0, 1.0), 0xFF0000) << h;
  // Value 0.5 floors to 127 = 0x7F in every channel.
  EXPECT_EQ(RuntimeHSV(0.7, 0.0, 0.5), 0x7F7F7F);  // no saturation: grey of the value
  EXPECT_EQ(RuntimeHSV(0.0, 1.0, 2.0), 0xFF0000);  // components clamp
  // A NaN value gives black.
  EXPECT_EQ(RuntimeHSV(0.0, 1.0, kNaN), 0);
}

TEST(Colors, ReadingHsvMatchesAnIndependentFormulaAndRoundTrips) {
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 5)
      for (int b = 0; b < 256; b += 5) {
        const int32_t c = RuntimeRGB(r, g, b);
        const int hi = std::max(r, std::max(g, b)), lo = std::min(r, std::min(g, b)), d = hi - lo;
        // Hue in sixths from whole-number differences.
        double sixths = 0;
        if (d != 0) {
          // A red maximum can give a negative difference; adding 6 and taking mod 6 wraps it, e.g.
          // 255,0,255 gives 5 sixths.
          if (hi == r)
            sixths = std::fmod(double(g - b) / d + 6.0, 6.0);
          else if (hi == g)
            sixths = double(b - r) / d + 2.0;
          else
            sixths = double(r - g) / d + 4.0;
        }
        const double hue = readColorHue(c), sat = readColorSaturation(c), val = readColorValue(c);
        ASSERT_NEAR(val, hi / 255.0, 1e-15);
        ASSERT_NEAR(sat, hi == 0 ? 0.0 : double(d) / hi, 1e-14);
        ASSERT_NEAR(hue, sixths / 6.0, 1e-14) << r << "," << g << "," << b;
        ASSERT_TRUE(hue >= 0.0 && hue < 1.0);
        // Converting back must land within one unit per component.
        const int32_t back = RuntimeHSV(hue, sat, val);
        for (int shift : {16, 8, 0})
          ASSERT_NEAR(component(back, shift), component(c, shift), 1) << hexText(uint32_t(c));
      }
}

TEST(Colors, CmyIsTheComplementOfRgb) {
  EXPECT_EQ(RuntimeCMY(0, 0, 0), 0xFFFFFF);
  EXPECT_EQ(RuntimeCMY(1, 1, 1), 0x000000);
  EXPECT_EQ(RuntimeCMY(0, 1, 1), 0xFF0000);
  // Cyan -0.5 clamps to 0, so red is 255; magenta 2 clamps to 1, so green is 0; NaN yellow leaves
  // blue at 0.
  EXPECT_EQ(RuntimeCMY(-0.5, 2.0, kNaN), 0xFF0000);  // out of range clamps; NaN gives 0
  for (int i = 0; i <= 255; ++i) {
    const double unit = i / 255.0;
    // Yellow 0.5 gives blue floor(127.5) = 127, which the last assertion checks.
    const int32_t c = RuntimeCMY(unit, 1.0 - unit, 0.5);
    // One step of 1/255 is allowed because components are floored.
    ASSERT_NEAR(readColorCyan(c), unit, 1.0 / 255 + 1e-12);
    ASSERT_NEAR(readColorMagenta(c), 1.0 - unit, 1.0 / 255 + 1e-12);
    ASSERT_EQ(component(c, 0), 127);
  }
  EXPECT_EQ(readColorCyan(0x00FFFF), 1.0);
  EXPECT_EQ(readColorMagenta(0xFF00FF), 1.0);
  EXPECT_EQ(readColorYellow(0xFFFF00), 1.0);
  // White holds no yellow.
  EXPECT_EQ(readColorYellow(0xFFFFFF), 0.0);
}

}  // namespace
}  // namespace quil
