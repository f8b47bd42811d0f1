// Checks and tree walks shared by the array entry points (source
// "commonruntime").
#pragma once
#include <cstdint>

#include "array_record.h"
#include "runtime/core/assertion_sites.h"

namespace quil {

// The slow paths of the checks below: each reports or raises.
void reportAbsentArray(AssertionSite site);
bool settleOrRefuseElementKind(ArrayRecord* a, ElementKind kind);
void raiseOutOfBounds();

// Reports an absent array (a failed assertion at `site`); true when present.
inline bool arrayPresent(const ArrayRecord* a, AssertionSite site) {
  if (a) return true;
  reportAbsentArray(site);
  return false;
}

// Settles the array's element kind on first use; false (a failed
// assertion) when the array already holds another kind.
inline bool settleElementKind(ArrayRecord* a, ElementKind kind) {
  return a->elementKind == kind || settleOrRefuseElementKind(a, kind);
}

// Upper bound of dimension 1; -1 before any dimension exists.
inline int32_t firstUpperBound(const ArrayRecord* a) {
  return a->dimensionCount > 0 ? a->upperBounds[0] : -1;
}

// Raises OutOfBoundsException unless 0 <= index <= bound; true when within.
inline bool indexWithin(int32_t index, int32_t bound) {
  if (index >= 0 && index <= bound) return true;
  raiseOutOfBounds();
  return false;
}

// For the one-dimensional entry points: raises OutOfBoundsException for an
// array of more dimensions, and for an index outside dimension 1.
inline bool isOneDimensional(const ArrayRecord* a) {
  if (a->dimensionCount <= 1) return true;
  raiseOutOfBounds();
  return false;
}
inline bool oneDimensionalIndex(const ArrayRecord* a, int32_t index) {
  return isOneDimensional(a) && indexWithin(index, firstUpperBound(a));
}

// A vector about to receive elements: an empty one takes the element size
// of the array's kind.
inline void fitElementSize(const ArrayRecord* a, GrowableVector* v) {
  if (v->capacity == 0) v->elementSize = elementSizeOf(a->elementKind);
}

// Ends the multi-index access in progress.
inline void endAccess(ArrayRecord* a) {
  a->accessLevel = kNoAccess;
  a->accessCursor = nullptr;
}

// Growth that cannot get its memory ends the process with the run-time's
// out-of-memory message.
[[noreturn]] void memoryRefused();
inline void requireMemory(bool obtained) {
  if (!obtained) memoryRefused();
}

// Redim's cut: every vector at tree depth `depth` (0: the top vector) of
// the array keeps at most `keep` elements. The elements cut off (references,
// or whole sub-trees) are first detached from the array and only then
// released, so whatever their release runs (an object's finalizer) sees the
// array in its new shape and cannot reach what is being freed.
void cutArrayLevel(ArrayRecord* a, int32_t depth, int32_t keep);

// Releases every element and sub-vector of the array, leaving it without
// storage (Dispose). The tree is detached first, as for cutArrayLevel.
void emptyArray(ArrayRecord* a);

}  // namespace quil
