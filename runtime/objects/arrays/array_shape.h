// Making, shaping and freeing arrays, the logic behind the entry points of
// creation, AddIndex, Redim and Dispose.
#pragma once
#include <cstdint>

#include "array_record.h"

namespace quil {

// A new array of no dimensions, owned by the caller until disposed.
ArrayRecord* newArray();

// Adds a dimension of upper bound second - first; returns the array. A
// bound below -1 or above kMaxUpperBound raises OutOfBoundsException and
// adds the dimension empty (bound -1); a 21st dimension raises it and is not
// added; an array that already holds elements is refused (a failed
// assertion), as is an absent one.
ArrayRecord* addDimension(ArrayRecord* a, int32_t first, int32_t second);

// Redim of dimension `dimension` (0-based) to `upperBound`; what the cut
// leaves out is released. Ends an access in progress.
void redimLevel(ArrayRecord* a, int32_t dimension, int32_t upperBound);

// Releases every element and frees the array; an absent array is nothing to
// free.
void disposeArray(ArrayRecord* a);

}  // namespace quil
