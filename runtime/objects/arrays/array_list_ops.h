// One-dimensional list operations on arrays, the logic behind the Append,
// Insert, Remove and Sort entry points. Each checks the array first (absent,
// another element kind, more than one dimension, an index out of bounds) and
// then changes nothing; an upper bound that cannot grow raises
// OutOfBoundsException. Instantiated for the element kinds of
// array_elements.h and the orders of element_order.h.
#pragma once
#include <cstdint>

#include "array_record.h"

namespace quil {

// The new element becomes index upper bound + 1.
template <class E>
void arrayAppend(ArrayRecord* a, typename E::Value value);

// 0 <= index <= upper bound; later elements move up.
template <class E>
void arrayInsert(ArrayRecord* a, int32_t index, typename E::Value value);

// Any element kind: the element is released by what the array holds.
void arrayRemove(ArrayRecord* a, int32_t index);

// Every element up to the upper bound, in `Order`.
template <class E, class Order>
void arraySort(ArrayRecord* a);

}  // namespace quil
