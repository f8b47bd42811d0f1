// Array entry points that make, shape and free arrays: creation, one
// dimension at a time, upper bounds, Redim and Dispose.
#include <cstring>

#include "array_record.h"
#include "array_support.h"
#include "runtime/core/object_model.h"
#include "runtime/core/guarded_record.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/failed_assertion.h"

namespace quil {
namespace {

// Redim of dimension `dimension` to `upperBound`, whichever typed form is
// called: the cut releases what the array holds.
void redimLevel(ArrayRecord* a, int32_t dimension, int32_t upperBound) {
  if (!arrayPresent(a, AssertionSite::ArrayAbsentAtRedim)) return;
  const int32_t dimensions = a->dimensionCount > 0 ? a->dimensionCount : 1;
  if (!indexWithin(dimension, dimensions - 1)) return;
  if (upperBound < -1 || upperBound > kMaxUpperBound) {
    raiseNewException("OutOfBoundsException");
    return;
  }
  endAccess(a);
  if (a->dimensionCount == 0) a->dimensionCount = 1;
  a->upperBounds[dimension] = upperBound;
  cutArrayLevel(a, dimension, upperBound + 1);
}

// Dispose of any typed form; an absent array is nothing to free. What a
// finalizer run by the release stores into the array meanwhile is released
// too.
void dispose(ArrayRecord* a) {
  if (!a) return;
  endAccess(a);
  while (a->top.data) emptyArray(a);
  releaseGuarded(a);
}

}  // namespace
}  // namespace quil

using namespace quil;

extern "C" {

Array* __cdecl RuntimeCreateArray(void) {
  auto* a = static_cast<ArrayRecord*>(allocateGuarded(sizeof(ArrayRecord)));
  std::memset(a, 0, sizeof(ArrayRecord));
  initVector(&a->top, 4);
  for (int32_t& bound : a->upperBounds) bound = -1;
  return a;
}

// Upper bound second - first. A bound below -1 (a negative size) or above
// the largest countable one raises OutOfBoundsException and the dimension
// is added empty (bound -1), so that the array keeps the shape compiled code
// expects; a 21st dimension raises it and is not added.
Array* __cdecl RuntimeArrayCreateAddIndex(Array* a, int32_t first, int32_t second) {
  if (!arrayPresent(a, AssertionSite::ArrayAbsentAtAddIndex)) return a;
  if (a->dimensionCount >= kMaxArrayDimensions) {
    raiseNewException("OutOfBoundsException");
    return a;
  }
  // Elements already stored would turn into sub-vector pointers.
  if (a->top.count > 0) {
    reportFailedAssertion(AssertionSite::ArrayDimensionAfterElements);
    return a;
  }
  int64_t bound = int64_t(second) - int64_t(first);
  if (bound < -1 || bound > kMaxUpperBound) {
    raiseNewException("OutOfBoundsException");
    bound = -1;
  }
  endAccess(a);
  a->upperBounds[a->dimensionCount++] = int32_t(bound);
  clearVector(&a->top);
  a->top.elementSize = a->dimensionCount > 1 ? 4 : elementSizeOf(a->elementKind);
  return a;
}

int32_t __cdecl RuntimeUBound(Array* a) {
  if (!arrayPresent(a, AssertionSite::ArrayAbsentAtUBound)) return -1;
  return firstUpperBound(a);
}

void __cdecl RuntimeRedimIntArrayLevel(Array* a, int32_t dimension, int32_t upperBound) {
  redimLevel(a, dimension, upperBound);
}
void __cdecl RuntimeRedimStringArrayLevel(Array* a, int32_t dimension, int32_t upperBound) {
  redimLevel(a, dimension, upperBound);
}
void __cdecl RuntimeRedimObjectArrayLevel(Array* a, int32_t dimension, int32_t upperBound) {
  redimLevel(a, dimension, upperBound);
}

void __cdecl RuntimeDisposeIntArray(Array* a) { dispose(a); }
void __cdecl RuntimeDisposeStringArray(Array* a) { dispose(a); }
void __cdecl RuntimeDisposeObjectArray(Array* a) { dispose(a); }

}  // extern "C"
