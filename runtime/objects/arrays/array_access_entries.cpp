// Array element access entry points: one-dimensional direct reads and
// writes, and the multi-index access that passes one index per call.
#include "array_access.h"
#include "array_elements.h"
#include "array_record.h"
#include "array_support.h"
#include "runtime/core/entry_points.h"

using namespace quil;

extern "C" {

// Each direct form passes its own absent-array site, so a null array is reported at the entry
// point that read it. A refused read (absent array, another element kind, more than one dimension,
// index out of bounds) returns 0 or nil, and so does an index within the bound but past the stored
// elements, without allocating.
int32_t __cdecl RuntimeDirectReadIntArray(Array* a, int32_t index) {
  return directRead<IntegerElement>(a, index, AssertionSite::ArrayAbsentAtDirectReadInteger);
}
String* __cdecl RuntimeDirectReadStringArray(Array* a, int32_t index) {
  return directRead<StringElement>(a, index, AssertionSite::ArrayAbsentAtDirectReadString);
}
Object* __cdecl RuntimeDirectReadObjectArray(Array* a, int32_t index) {
  return directRead<ObjectElement>(a, index, AssertionSite::ArrayAbsentAtDirectReadObject);
}
// The element is stored as a float and widened to double on the way out; the String and Object
// forms above hand out a locked reference.
double __cdecl RuntimeDirectReadSingleArray(Array* a, int32_t index) {
  return directRead<SingleElement>(a, index, AssertionSite::ArrayAbsentAtDirectReadSingle);
}
double __cdecl RuntimeDirectReadDoubleArray(Array* a, int32_t index) {
  return directRead<DoubleElement>(a, index, AssertionSite::ArrayAbsentAtDirectReadDouble);
}

// A write past the stored elements grows the vector to 16 past the index, capped at upper bound +
// 1: with bound 100 and index 90, min(106, 101) gives 101 elements.
void __cdecl RuntimeDirectWriteIntArray(Array* a, int32_t index, int32_t value) {
  directWrite<IntegerElement>(a, index, value, AssertionSite::ArrayAbsentAtDirectWriteInteger);
}
void __cdecl RuntimeDirectWriteStringArray(Array* a, int32_t index, String* value) {
  directWrite<StringElement>(a, index, value, AssertionSite::ArrayAbsentAtDirectWriteString);
}
void __cdecl RuntimeDirectWriteObjectArray(Array* a, int32_t index, Object* value) {
  directWrite<ObjectElement>(a, index, value, AssertionSite::ArrayAbsentAtDirectWriteObject);
}
// The double argument is narrowed to float when stored.
void __cdecl RuntimeDirectWriteSingleArray(Array* a, int32_t index, double value) {
  directWrite<SingleElement>(a, index, value, AssertionSite::ArrayAbsentAtDirectWriteSingle);
}
void __cdecl RuntimeDirectWriteDoubleArray(Array* a, int32_t index, double value) {
  directWrite<DoubleElement>(a, index, value, AssertionSite::ArrayAbsentAtDirectWriteDouble);
}

// startAccess reads the record without a null check, so the presence check is made here, and an
// absent array leaves the access state as it was. A read start creates no sub-vectors, so a write
// that ends it is refused.
void __cdecl RuntimeArrayStartReadAccess(Array* a, int32_t index) {
  if (arrayPresent(a, AssertionSite::ArrayAbsentAtStartReadAccess)) startAccess(a, index, false);
}
void __cdecl RuntimeArrayStartWriteAccess(Array* a, int32_t index) {
  if (arrayPresent(a, AssertionSite::ArrayAbsentAtStartWriteAccess)) startAccess(a, index, true);
}
// A middle index: an array of N dimensions takes N - 2 of these between the start and the last
// index.
void __cdecl RuntimeArrayAddReadIndex(Array* a, int32_t index) {
  if (arrayPresent(a, AssertionSite::ArrayAbsentAtAddReadIndex)) addIndex(a, index, false);
}
void __cdecl RuntimeArrayAddWriteIndex(Array* a, int32_t index) {
  if (arrayPresent(a, AssertionSite::ArrayAbsentAtAddWriteIndex)) addIndex(a, index, true);
}

// accessRead checks for an absent array itself, so no check is made here; this last index ends the
// access.
int32_t __cdecl RuntimeReadIntArray(Array* a, int32_t index) {
  return accessRead<IntegerElement>(a, index);
}
double __cdecl RuntimeReadSingleArray(Array* a, int32_t index) {
  return accessRead<SingleElement>(a, index);
}
double __cdecl RuntimeReadDoubleArray(Array* a, int32_t index) {
  return accessRead<DoubleElement>(a, index);
}
String* __cdecl RuntimeReadStringArray(Array* a, int32_t index) {
  return accessRead<StringElement>(a, index);
}
Object* __cdecl RuntimeReadObjectArray(Array* a, int32_t index) {
  return accessRead<ObjectElement>(a, index);
}

// The access must have been started by the Write forms; the last vector grows to exactly index + 1
// elements.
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
