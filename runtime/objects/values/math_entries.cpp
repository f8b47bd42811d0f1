// The language's mathematical functions on doubles: the C library's, plus
// rounding, larger and smaller, and an arc cosine defined by the arc tangent.
#include <cmath>
#include <limits>

#include "runtime/core/entry_points.h"

extern "C" {

double __cdecl RuntimeAbs(double x) { return std::fabs(x); }

// On equal or unordered arguments (a NaN) both give the second one.
double __cdecl RuntimeMax(double a, double b) { return a > b ? a : b; }
double __cdecl RuntimeMin(double a, double b) { return a < b ? a : b; }

// floor(x + 0.5), halves rounding up (-2.5 gives -2), computed without
// rounding the sum first: floor(0.49999999999999994 + 0.5) in doubles is 1,
// and 2^52 + 1 would come back as 2^52 + 2. x - floor(x) is exact.
double __cdecl RuntimeRound(double x) {
  const double whole = std::floor(x);
  return (x - whole >= 0.5 ? whole + 1.0 : whole) + 0.0;  // + 0.0: no negative zero
}

double __cdecl RuntimeCeil(double x) { return std::ceil(x); }
double __cdecl RuntimeFloor(double x) { return std::floor(x); }
double __cdecl RuntimeExp(double x) { return std::exp(x); }
double __cdecl RuntimeLog(double x) { return std::log(x); }
double __cdecl RuntimePow(double x, double y) { return std::pow(x, y); }
double __cdecl RuntimeSin(double x) { return std::sin(x); }
double __cdecl RuntimeCos(double x) { return std::cos(x); }
double __cdecl RuntimeTan(double x) { return std::tan(x); }
double __cdecl RuntimeASin(double x) { return std::asin(x); }
double __cdecl RuntimeATan(double x) { return std::atan(x); }
double __cdecl RuntimeATan2(double y, double x) { return std::atan2(y, x); }

double __cdecl RuntimeACos(double x) {
  if (!(x >= -1.0 && x <= 1.0)) return std::numeric_limits<double>::quiet_NaN();
  return 2.0 * std::atan(std::sqrt((1.0 - x) / (1.0 + x)));
}

}  // extern "C"
