// Array element access: one-dimensional direct reads and writes, and the
// multi-index access that passes one index per call. The entry points
// (array_access_entries.cpp) call these with their arguments; the forms they
// use, one per element kind, are instantiated at the end of this file.
//
// A multi-index access of N indexes takes N calls: startAccess with the
// first index, addIndex with each middle one, and accessRead or accessWrite
// with the last, which ends it. An index out of bounds refuses the rest, and
// every step reports a call out of this order.
#include "array_access.h"

#include <algorithm>

#include "array_elements.h"
#include "array_record.h"
#include "array_support.h"
#include "runtime/core/failed_assertion.h"

namespace quil {

// Every form, the Integer one included, refuses an array of more than one
// dimension: its top vector holds sub-vectors, not elements.
template <class E>
typename E::Value directRead(ArrayRecord* a, int32_t index, AssertionSite absentSite) {
  if (!arrayPresent(a, absentSite) || !settleElementKind(a, E::kKind) ||
      !oneDimensionalIndex(a, index))
    return E::defaultValue();
  GrowableVector* v = &a->top;
  return index < v->count ? E::give(vectorData<typename E::Stored>(v)[index]) : E::defaultValue();
}

// A write past the stored elements grows the vector to 16 elements past the
// index, but never past the upper bound.
template <class E>
void directWrite(ArrayRecord* a, int32_t index, typename E::Value value, AssertionSite absentSite) {
  if (!arrayPresent(a, absentSite) || !settleElementKind(a, E::kKind) ||
      !oneDimensionalIndex(a, index))
    return;
  GrowableVector* v = &a->top;
  if (index >= v->count) {
    fitElementSize(a, v);
    const int64_t grown = std::min<int64_t>(int64_t(index) + 16, int64_t(firstUpperBound(a)) + 1);
    requireMemory(resizeVector(v, int32_t(grown)));
  }
  storeElement<E>(&vectorData<typename E::Stored>(v)[index], value);
}

// The sub-vector at `index` of the inner vector `v`; null when it does not
// exist and `create` is false. Creating grows `v` to index + 1.
static GrowableVector* subVector(GrowableVector* v, int32_t index, bool create) {
  if (index < v->count) {
    GrowableVector* child = vectorData<GrowableVector*>(v)[index];
    if (child || !create) return child;
  } else {
    if (!create) return nullptr;
    requireMemory(resizeVector(v, index + 1));
  }
  GrowableVector* child = newVector(4);  // takes its element size when written
  vectorData<GrowableVector*>(v)[index] = child;
  return child;
}

// An index out of bounds raises, and the rest of that access does nothing
// (no second raise, nothing stored).
void startAccess(ArrayRecord* a, int32_t index, bool forWriting) {
  endAccess(a);
  if (a->dimensionCount < 2) {
    reportFailedAssertion(AssertionSite::ArrayIndexNotDirect);  // one index is a direct access
    a->accessLevel = kAccessRefused;
    return;
  }
  if (!indexWithin(index, a->upperBounds[0])) {
    a->accessLevel = kAccessRefused;
    return;
  }
  a->accessCursor = subVector(&a->top, index, forWriting);
  a->accessLevel = 1;
}

void addIndex(ArrayRecord* a, int32_t index, bool forWriting) {
  if (a->accessLevel == kAccessRefused) return;
  if (a->accessLevel < 1 || a->accessLevel >= a->dimensionCount - 1) {
    reportFailedAssertion(AssertionSite::ArrayIndexNotMiddle);  // not a middle index
    a->accessLevel = kAccessRefused;
    return;
  }
  if (!indexWithin(index, a->upperBounds[a->accessLevel])) {
    a->accessLevel = kAccessRefused;
    return;
  }
  if (a->accessCursor) a->accessCursor = subVector(a->accessCursor, index, forWriting);
  ++a->accessLevel;
}

// Ends the access with its last index; true with the vector reached (null
// when none is stored) when the access may go on.
static bool finishAccess(ArrayRecord* a, int32_t index, GrowableVector** leaf) {
  const int32_t level = a->accessLevel;
  *leaf = a->accessCursor;
  endAccess(a);
  if (level == kAccessRefused) return false;
  if (level < 1 || level != a->dimensionCount - 1) {
    reportFailedAssertion(AssertionSite::ArrayIndexNotLast);  // not the last index
    return false;
  }
  return indexWithin(index, a->upperBounds[level]);
}

template <class E>
typename E::Value accessRead(ArrayRecord* a, int32_t index) {
  GrowableVector* leaf;
  if (!arrayPresent(a, AssertionSite::ArrayAbsentAtAccessRead) || !finishAccess(a, index, &leaf) ||
      !settleElementKind(a, E::kKind))
    return E::defaultValue();
  if (!leaf || index >= leaf->count) return E::defaultValue();
  return E::give(vectorData<typename E::Stored>(leaf)[index]);
}

// The last vector grows to exactly index + 1 elements.
template <class E>
void accessWrite(ArrayRecord* a, int32_t index, typename E::Value value) {
  GrowableVector* leaf;
  if (!arrayPresent(a, AssertionSite::ArrayAbsentAtAccessWrite) || !finishAccess(a, index, &leaf) ||
      !settleElementKind(a, E::kKind))
    return;
  if (!leaf) {
    reportFailedAssertion(
        AssertionSite::ArrayWriteAfterReadAccess);  // the access was started for reading
    return;
  }
  if (index >= leaf->count) {
    fitElementSize(a, leaf);
    requireMemory(resizeVector(leaf, index + 1));
  }
  storeElement<E>(&vectorData<typename E::Stored>(leaf)[index], value);
}

// The forms of each element kind that the entry points use.
#define QUIL_ACCESS_FORMS(E)                                                    \
  template E::Value directRead<E>(ArrayRecord*, int32_t, AssertionSite);        \
  template void directWrite<E>(ArrayRecord*, int32_t, E::Value, AssertionSite); \
  template E::Value accessRead<E>(ArrayRecord*, int32_t);                       \
  template void accessWrite<E>(ArrayRecord*, int32_t, E::Value);
QUIL_ACCESS_FORMS(IntegerElement)
QUIL_ACCESS_FORMS(SingleElement)
QUIL_ACCESS_FORMS(DoubleElement)
QUIL_ACCESS_FORMS(StringElement)
QUIL_ACCESS_FORMS(ObjectElement)
#undef QUIL_ACCESS_FORMS

}  // namespace quil
