// Array element access: one-dimensional direct reads and writes, and the
// multi-index access that passes one index per call.
#include <algorithm>

#include "array_elements.h"
#include "array_record.h"
#include "array_support.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/failed_assertion.h"

namespace quil {
namespace {

// Every form, the Integer one included, refuses an array of more than one
// dimension: its top vector holds sub-vectors, not elements.
template <class E>
typename E::Value directRead(ArrayRecord* a, int32_t index, AssertionSite absent) {
  if (!arrayPresent(a, absent) || !settleElementKind(a, E::kKind) || !oneDimensionalIndex(a, index))
    return E::defaultValue();
  GrowableVector* v = &a->top;
  return index < v->count ? E::give(vectorData<typename E::Stored>(v)[index]) : E::defaultValue();
}

// A write past the stored elements grows the vector to 16 elements past the
// index, but never past the upper bound.
template <class E>
void directWrite(ArrayRecord* a, int32_t index, typename E::Value value, AssertionSite absent) {
  if (!arrayPresent(a, absent) || !settleElementKind(a, E::kKind) || !oneDimensionalIndex(a, index))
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
GrowableVector* subVector(GrowableVector* v, int32_t index, bool create) {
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
    reportFailedAssertion(AssertionSite::ArrayIndexNotDirect);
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
    reportFailedAssertion(AssertionSite::ArrayIndexNotMiddle);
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
bool finishAccess(ArrayRecord* a, int32_t index, GrowableVector** leaf) {
  const int32_t level = a->accessLevel;
  *leaf = a->accessCursor;
  endAccess(a);
  if (level == kAccessRefused) return false;
  if (level < 1 || level != a->dimensionCount - 1) {
    reportFailedAssertion(AssertionSite::ArrayIndexNotLast);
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
    reportFailedAssertion(AssertionSite::ArrayWriteAfterReadAccess);
    return;
  }
  if (index >= leaf->count) {
    fitElementSize(a, leaf);
    requireMemory(resizeVector(leaf, index + 1));
  }
  storeElement<E>(&vectorData<typename E::Stored>(leaf)[index], value);
}

}  // namespace
}  // namespace quil

using namespace quil;

extern "C" {

int32_t __cdecl RuntimeDirectReadIntArray(Array* a, int32_t index) {
  return directRead<IntegerElement>(a, index, AssertionSite::ArrayAbsentAtDirectReadInteger);
}
String* __cdecl RuntimeDirectReadStringArray(Array* a, int32_t index) {
  return directRead<StringElement>(a, index, AssertionSite::ArrayAbsentAtDirectReadString);
}
Object* __cdecl RuntimeDirectReadObjectArray(Array* a, int32_t index) {
  return directRead<ObjectElement>(a, index, AssertionSite::ArrayAbsentAtDirectReadObject);
}
double __cdecl RuntimeDirectReadSingleArray(Array* a, int32_t index) {
  return directRead<SingleElement>(a, index, AssertionSite::ArrayAbsentAtDirectReadSingle);
}
double __cdecl RuntimeDirectReadDoubleArray(Array* a, int32_t index) {
  return directRead<DoubleElement>(a, index, AssertionSite::ArrayAbsentAtDirectReadDouble);
}

void __cdecl RuntimeDirectWriteIntArray(Array* a, int32_t index, int32_t value) {
  directWrite<IntegerElement>(a, index, value, AssertionSite::ArrayAbsentAtDirectWriteInteger);
}
void __cdecl RuntimeDirectWriteStringArray(Array* a, int32_t index, String* value) {
  directWrite<StringElement>(a, index, value, AssertionSite::ArrayAbsentAtDirectWriteString);
}
void __cdecl RuntimeDirectWriteObjectArray(Array* a, int32_t index, Object* value) {
  directWrite<ObjectElement>(a, index, value, AssertionSite::ArrayAbsentAtDirectWriteObject);
}
void __cdecl RuntimeDirectWriteSingleArray(Array* a, int32_t index, double value) {
  directWrite<SingleElement>(a, index, value, AssertionSite::ArrayAbsentAtDirectWriteSingle);
}
void __cdecl RuntimeDirectWriteDoubleArray(Array* a, int32_t index, double value) {
  directWrite<DoubleElement>(a, index, value, AssertionSite::ArrayAbsentAtDirectWriteDouble);
}

void __cdecl RuntimeArrayStartReadAccess(Array* a, int32_t index) {
  if (arrayPresent(a, AssertionSite::ArrayAbsentAtStartReadAccess)) startAccess(a, index, false);
}
void __cdecl RuntimeArrayStartWriteAccess(Array* a, int32_t index) {
  if (arrayPresent(a, AssertionSite::ArrayAbsentAtStartWriteAccess)) startAccess(a, index, true);
}
void __cdecl RuntimeArrayAddReadIndex(Array* a, int32_t index) {
  if (arrayPresent(a, AssertionSite::ArrayAbsentAtAddReadIndex)) addIndex(a, index, false);
}
void __cdecl RuntimeArrayAddWriteIndex(Array* a, int32_t index) {
  if (arrayPresent(a, AssertionSite::ArrayAbsentAtAddWriteIndex)) addIndex(a, index, true);
}

int32_t __cdecl RuntimeReadIntArray(Array* a, int32_t index) { return accessRead<IntegerElement>(a, index); }
double __cdecl RuntimeReadSingleArray(Array* a, int32_t index) { return accessRead<SingleElement>(a, index); }
double __cdecl RuntimeReadDoubleArray(Array* a, int32_t index) { return accessRead<DoubleElement>(a, index); }
String* __cdecl RuntimeReadStringArray(Array* a, int32_t index) { return accessRead<StringElement>(a, index); }
Object* __cdecl RuntimeReadObjectArray(Array* a, int32_t index) { return accessRead<ObjectElement>(a, index); }

void __cdecl RuntimeWriteIntArray(Array* a, int32_t index, int32_t value) {
  accessWrite<IntegerElement>(a, index, value);
}
void __cdecl RuntimeWriteSingleArray(Array* a, int32_t index, double value) {
  accessWrite<SingleElement>(a, index, value);
}
void __cdecl RuntimeWriteDoubleArray(Array* a, int32_t index, double value) {
  accessWrite<DoubleElement>(a, index, value);
}
void __cdecl RuntimeWriteStringArray(Array* a, int32_t index, String* value) {
  accessWrite<StringElement>(a, index, value);
}
void __cdecl RuntimeWriteObjectArray(Array* a, int32_t index, Object* value) {
  accessWrite<ObjectElement>(a, index, value);
}

}  // extern "C"
