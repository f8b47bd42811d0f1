// Array entry points that make, shape and free arrays: creation, one
// dimension at a time, upper bounds, Redim and Dispose.
#include "array_record.h"
#include "array_shape.h"
#include "array_support.h"
#include "runtime/core/entry_points.h"

namespace quil {
namespace {

// The failed-assertion line (source "commonruntime") of UBound of an absent
// array, the number it has always reported.

}  // namespace
}  // namespace quil

using namespace quil;

extern "C" {

Array* __cdecl RuntimeCreateArray(void) { return newArray(); }

Array* __cdecl RuntimeArrayCreateAddIndex(Array* a, int32_t first, int32_t second) {
  return addDimension(a, first, second);
}

int32_t __cdecl RuntimeUBound(Array* a) {
  if (!arrayPresent(a, AssertionSite::ArrayAbsentAtUBound)) return -1;
  return firstUpperBound(a);
}

// The typed forms of Redim and Dispose act alike: the array knows its kind.
void __cdecl RuntimeRedimIntArrayLevel(Array* a, int32_t dimension, int32_t upperBound) {
  redimLevel(a, dimension, upperBound);
}
void __cdecl RuntimeRedimStringArrayLevel(Array* a, int32_t dimension, int32_t upperBound) {
  redimLevel(a, dimension, upperBound);
}
void __cdecl RuntimeRedimObjectArrayLevel(Array* a, int32_t dimension, int32_t upperBound) {
  redimLevel(a, dimension, upperBound);
}

void __cdecl RuntimeDisposeIntArray(Array* a) { disposeArray(a); }
void __cdecl RuntimeDisposeStringArray(Array* a) { disposeArray(a); }
void __cdecl RuntimeDisposeObjectArray(Array* a) { disposeArray(a); }

}  // extern "C"
