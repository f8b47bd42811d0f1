// Numeric entry points: conversions between Integer and Double, and the
// bitwise operators.
#include <cmath>
#include <cstdint>

#include "runtime/core/entry_points.h"

extern "C" {

double __cdecl IntToFP(int32_t value) { return value; }

// Truncates toward zero. Values the Integer type cannot hold have a defined
// result instead of the processor's 0x80000000: NaN gives 0, and values out of
// range saturate at the nearest Integer bound.
int32_t __cdecl FPToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// A Single arrives widened to Double, which holds it exactly.
int32_t __cdecl SingleToInt(double value) { return FPToInt(value); }

double __cdecl RuntimeSqrt(double value) { return std::sqrt(value); }

int32_t __cdecl BitwiseAnd(int32_t a, int32_t b) { return a & b; }
int32_t __cdecl BitwiseOr(int32_t a, int32_t b) { return a | b; }
int32_t __cdecl BitwiseXor(int32_t a, int32_t b) { return a ^ b; }

}  // extern "C"
