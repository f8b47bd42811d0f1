// Colour constructors (RGB, CMY, HSV) and component readers.
#include "colors.h"

#include <cmath>

namespace quil {

namespace {

constexpr double kPerComponent = 0.00392156862745098;  // 1 / 255

int32_t clampComponent(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// A component in 0 ... 1 as 0 ... 255: times 255, truncated, clamped; NaN
// gives 0.
int32_t componentFromUnit(double x) {
  const double scaled = x * 255.0;
  // The negated test sends NaN as well as negative values to 0; 0.5 scales to 127.5 and truncates
  // to 127.
  if (!(scaled > 0.0)) return 0;
  return scaled >= 255.0 ? 255 : int32_t(scaled);
}

int32_t colorFromUnits(double r, double g, double b) {
  return packColor(componentFromUnit(r), componentFromUnit(g), componentFromUnit(b));
}

struct Units {
  double r, g, b;
};

Units unitsOf(int32_t c) {
  return {colorRed(c) * kPerComponent, colorGreen(c) * kPerComponent, colorBlue(c) * kPerComponent};
}

double largestOf(const Units& u) { return std::fmax(u.r, std::fmax(u.g, u.b)); }
double smallestOf(const Units& u) { return std::fmin(u.r, std::fmin(u.g, u.b)); }

}  // namespace

int32_t colorFromRgb(int32_t r, int32_t g, int32_t b) {
  return packColor(clampComponent(r), clampComponent(g), clampComponent(b));
}

int32_t colorFromCmy(double c, double m, double y) {
  return colorFromUnits(1.0 - c, 1.0 - m, 1.0 - y);
}

int32_t colorFromHsv(double h, double s, double v) {
  // With no saturation every component is v, whatever the hue.
  if (s == 0.0) return colorFromUnits(v, v, v);
  if (!(h >= 0.0 && h < 1.0)) h = 0.0;
  // sector names which sixth of the hue circle h falls in and f the position inside it; p, q and t
  // are the low, falling and rising components. Example: h 0.25 gives 1.5, so sector 1 and f 0.5,
  // so red is q = v(1 - s/2), green is v and blue is p. A v or s outside 0 to 1 is only clamped
  // later, by componentFromUnit.
  const double sector = std::floor(h * 6.0);
  const double f = h * 6.0 - sector;
  const double p = v * (1.0 - s), q = v * (1.0 - s * f), t = v * (1.0 - s * (1.0 - f));
  switch (int(sector)) {
    case 0:
      return colorFromUnits(v, t, p);
    case 1:
      return colorFromUnits(q, v, p);
    case 2:
      return colorFromUnits(p, v, t);
    case 3:
      return colorFromUnits(p, q, v);
    case 4:
      return colorFromUnits(t, p, v);
    default:
      return colorFromUnits(v, p, q);
  }
}

// Each ink is the missing share of its complementary component: red 255 gives cyan 0, and red 0
// gives cyan 1.
double colorCyan(int32_t c) { return (255 - colorRed(c)) / 255.0; }
double colorMagenta(int32_t c) { return (255 - colorGreen(c)) / 255.0; }
double colorYellow(int32_t c) { return (255 - colorBlue(c)) / 255.0; }

double colorValue(int32_t c) { return largestOf(unitsOf(c)); }

double colorSaturation(int32_t c) {
  const Units u = unitsOf(c);
  const double largest = largestOf(u);
  return largest == 0.0 ? 0.0 : (largest - smallestOf(u)) / largest;
}

double colorHue(int32_t c) {
  const Units u = unitsOf(c);
  const double largest = largestOf(u), d = largest - smallestOf(u);
  if (largest == 0.0 || d == 0.0) return 0.0;  // grey: no saturation, no hue
  double hue;
  // fmax returned one of the three components exactly, so these equality tests find the largest; a
  // tie prefers red, then green.
  if (u.r == largest)
    hue = (u.g - u.b) / d;
  else if (u.g == largest)
    hue = (u.b - u.r) / d + 2.0;
  else
    hue = (u.r - u.g) / d + 4.0;
  hue /= 6.0;
  // When red is largest and blue is above green the hue comes out negative and is moved into 0 to
  // 1: (255, 0, 128) gives about -0.0837, returned as about 0.916.
  return hue < 0.0 ? hue + 1.0 : hue;
}

}  // namespace quil
