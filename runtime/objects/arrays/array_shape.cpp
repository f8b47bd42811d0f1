// Making, shaping and freeing arrays: creation, one dimension at a time,
// Redim and Dispose. The entry points (array_shape_entries.cpp) call these
// with their arguments; Redim and Dispose act by the element kind the array
// records, whichever typed form was called.
#include "array_shape.h"

#include <cstring>

#include "array_record.h"
#include "array_support.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/guarded_record.h"
#include "runtime/core/object_model.h"

namespace quil {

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
void disposeArray(ArrayRecord* a) {
  if (!a) return;
  endAccess(a);
  while (a->top.data) emptyArray(a);
  releaseGuarded(a);
}

namespace {
// Where an added dimension of an absent array is reported.
}  // namespace

// A new array of no dimensions: every upper bound -1 and no storage. Its
// dimensions are added one at a time.
ArrayRecord* newArray() {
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
ArrayRecord* addDimension(ArrayRecord* a, int32_t first, int32_t second) {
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

}  // namespace quil
