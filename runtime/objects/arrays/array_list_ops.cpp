// One-dimensional list operations on arrays: Append, Insert, Remove and
// Sort, all on dimension 1. The language sees exactly the bounds and
// elements these operations define; underneath, the vector's capacity grows
// geometrically, so runs of appends or inserts are not quadratic.
#include "array_list_ops.h"

#include "array_elements.h"
#include "array_record.h"
#include "array_sort.h"
#include "array_support.h"
#include "element_order.h"

namespace quil {

// The new element becomes index upper bound + 1; the elements before it
// are stored (zero where none was), so the storage holds exactly the new
// upper bound + 1 elements.
template <class E>
void arrayAppend(ArrayRecord* a, typename E::Value value) {
  // The common case first, with nothing to check twice: an array of this
  // kind and one dimension, every element stored and room for one more.
  // (Room means count < capacity <= INT32_MAX, so the bound can grow.)
  if (a && a->elementKind == E::kKind && a->dimensionCount == 1) {
    GrowableVector* v = &a->top;
    const int32_t count = v->count;
    if (count == a->upperBounds[0] + 1 && count < v->capacity) {
      endAccess(a);
      // Storage past the count holds nothing to release.
      vectorData<typename E::Stored>(v)[count] = E::take(value);
      v->count = count + 1;
      a->upperBounds[0] = count;
      return;
    }
  }
  if (!arrayPresent(a, AssertionSite::ArrayAbsentAtAppend) || !settleElementKind(a, E::kKind) ||
      !isOneDimensional(a))
    return;
  const int32_t bound = firstUpperBound(a);
  if (bound >= kMaxUpperBound) {
    raiseNewException("OutOfBoundsException");
    return;
  }
  endAccess(a);
  GrowableVector* v = &a->top;
  fitElementSize(a, v);
  void* slot;
  if (v->count == bound + 1) {  // all stored: the common case
    slot = vectorAppend(v);
    requireMemory(slot != nullptr);
  } else {
    requireMemory(resizeVector(v, bound + 2));
    slot = &vectorData<typename E::Stored>(v)[bound + 1];
  }
  if (a->dimensionCount == 0) a->dimensionCount = 1;
  a->upperBounds[0] = bound + 1;
  storeElement<E>(static_cast<typename E::Stored*>(slot), value);
}

// 0 <= index <= upper bound (inserting at upper bound + 1 is refused: that
// is Append's job); later elements move up.
template <class E>
void arrayInsert(ArrayRecord* a, int32_t index, typename E::Value value) {
  if (!arrayPresent(a, AssertionSite::ArrayAbsentAtInsert) || !settleElementKind(a, E::kKind) ||
      !oneDimensionalIndex(a, index))
    return;
  const int32_t bound = firstUpperBound(a);
  if (bound >= kMaxUpperBound) {
    raiseNewException("OutOfBoundsException");
    return;
  }
  endAccess(a);
  GrowableVector* v = &a->top;
  fitElementSize(a, v);
  if (v->count < index) requireMemory(resizeVector(v, index));
  void* slot = vectorInsert(v, index);
  requireMemory(slot != nullptr);
  a->upperBounds[0] = bound + 1;
  storeElement<E>(static_cast<typename E::Stored*>(slot), value);
}

// Any typed form: the element is released by what the array holds. An
// index past the stored elements only lowers the upper bound.
void arrayRemove(ArrayRecord* a, int32_t index) {
  if (!arrayPresent(a, AssertionSite::ArrayAbsentAtRemove) || !oneDimensionalIndex(a, index))
    return;
  endAccess(a);
  GrowableVector* v = &a->top;
  void* removed = nullptr;
  const bool stored = index < v->count;
  if (stored && holdsReferences(a->elementKind)) removed = vectorData<void*>(v)[index];
  if (stored) vectorRemove(v, index);
  a->upperBounds[0] -= 1;
  // Released last: an object's finalizer sees the array without it.
  if (a->elementKind == ElementKind::kString) unlockString(static_cast<StringRecord*>(removed));
  if (a->elementKind == ElementKind::kObject) unlockObject(static_cast<Object*>(removed));
}

// Every element up to the upper bound takes part: missing ones are stored
// as defaults first.
template <class E, class Order>
void arraySort(ArrayRecord* a) {
  if (!arrayPresent(a, AssertionSite::ArrayAbsentAtSort) || !settleElementKind(a, E::kKind) ||
      !isOneDimensional(a))
    return;
  GrowableVector* v = &a->top;
  fitElementSize(a, v);
  requireMemory(resizeVector(v, firstUpperBound(a) + 1));
  sortElements(vectorData<typename E::Stored>(v), v->count, Order());
}

// The forms the entry points use.
template void arrayAppend<IntegerElement>(ArrayRecord*, int32_t);
template void arrayAppend<SingleElement>(ArrayRecord*, double);
template void arrayAppend<DoubleElement>(ArrayRecord*, double);
template void arrayAppend<StringElement>(ArrayRecord*, StringRecord*);
template void arrayAppend<ObjectElement>(ArrayRecord*, Object*);
template void arrayInsert<IntegerElement>(ArrayRecord*, int32_t, int32_t);
template void arrayInsert<SingleElement>(ArrayRecord*, int32_t, double);
template void arrayInsert<DoubleElement>(ArrayRecord*, int32_t, double);
template void arrayInsert<StringElement>(ArrayRecord*, int32_t, StringRecord*);
template void arrayInsert<ObjectElement>(ArrayRecord*, int32_t, Object*);
template void arraySort<IntegerElement, IntegerOrder>(ArrayRecord*);
template void arraySort<SingleElement, FloatOrder<float>>(ArrayRecord*);
template void arraySort<DoubleElement, FloatOrder<double>>(ArrayRecord*);
template void arraySort<StringElement, LocaleStringOrder>(ArrayRecord*);

}  // namespace quil
