// Array element access, the logic behind the access entry points: direct
// reads and writes of one-dimensional arrays, and the multi-index access
// that compiled code drives one index per call. Each form checks the array
// (absent, another element kind, an index out of bounds) and refuses the
// access with the report or exception array_support.h describes; a refused
// read gives the element kind's default. Instantiated for the element kinds
// of array_elements.h.
#pragma once
#include <cstdint>

#include "array_record.h"
#include "runtime/core/assertion_sites.h"

namespace quil {

// An absent array is reported at `absentSite`. Every form, the Integer one
// included, refuses an array of more than one dimension.
template <class E>
typename E::Value directRead(ArrayRecord* a, int32_t index, AssertionSite absentSite);
// A write past the stored elements grows the vector to 16 elements past the
// index, but never past the upper bound.
template <class E>
void directWrite(ArrayRecord* a, int32_t index, typename E::Value value, AssertionSite absentSite);

// The first index of a multi-index access; ends any access in progress.
void startAccess(ArrayRecord* a, int32_t index, bool forWriting);
// A middle index.
void addIndex(ArrayRecord* a, int32_t index, bool forWriting);
// The last index with the element's read or write, which ends the access. A
// write grows the last vector to exactly index + 1 elements.
template <class E>
typename E::Value accessRead(ArrayRecord* a, int32_t index);
template <class E>
void accessWrite(ArrayRecord* a, int32_t index, typename E::Value value);

}  // namespace quil
