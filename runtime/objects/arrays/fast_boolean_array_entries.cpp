// The fast Boolean array's entry points.
#include "array_support.h"
#include "fast_boolean_array.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"

using namespace quil;

extern "C" {

// An upper bound below -1 raises OutOfBoundsException and gives an empty
// array, so that later accesses stay defined.
BooleanArray* __cdecl RuntimeCreateFastBooleanArray(int32_t upperBound) {
  if (upperBound < -1) {
    raiseNewException("OutOfBoundsException");
    upperBound = -1;
  }
  // The count is the upper bound plus one: bound 9 gives 10 false elements, and bound -1 gives
  // none.
  return newBooleanArray(upperBound + 1);
}

void __cdecl RuntimeDisposeFastBooleanArray(BooleanArray* a) {
  // Unlike the other entry points, a null array here reports nothing.
  if (!a) return;
  deleteBooleanArray(a);
}

int32_t __cdecl RuntimeFastArrayUBound(BooleanArray* a) {
  if (!booleanArrayPresent(a, AssertionSite::BooleanArrayAbsentAtUBound)) return -1;
  // An empty array gives -1, the same value an absent one returns after its failed assertion.
  return booleanArrayCount(a) - 1;
}

int32_t __cdecl RuntimeFastReadBoolArray(BooleanArray* a, int32_t index) {
  if (!booleanArrayPresent(a, AssertionSite::BooleanArrayAbsentAtRead) ||
      !indexWithin(index, booleanArrayCount(a) - 1))
    return 0;
  return booleanArrayElements(a)[index] != 0;
}

void __cdecl RuntimeFastWriteBoolArray(BooleanArray* a, int32_t index, int32_t value) {
  if (!booleanArrayPresent(a, AssertionSite::BooleanArrayAbsentAtWrite) ||
      !indexWithin(index, booleanArrayCount(a) - 1))
    return;
  // Any nonzero value is stored as 1, which keeps each byte at 0 or 1.
  booleanArrayElements(a)[index] = value != 0;
}

// A bound below -1 raises OutOfBoundsException and changes nothing.
void __cdecl RuntimeRedimFastBoolArray(BooleanArray* a, int32_t upperBound) {
  if (!booleanArrayPresent(a, AssertionSite::BooleanArrayAbsentAtRedim)) return;
  if (upperBound < -1) {
    raiseNewException("OutOfBoundsException");
    return;
  }
  // Shrinking keeps the data block; growing asks for exactly the new size.
  redimBooleanArray(a, upperBound + 1);
}

void __cdecl RuntimeFastBooleanArrayAppend(BooleanArray* a, int32_t value) {
  if (!booleanArrayPresent(a, AssertionSite::BooleanArrayAbsentAtAppend)) return;
  // Growth here is geometric, so a run of appends stays linear.
  appendBoolean(a, value != 0);
}

// Inserting at the count appends.
void __cdecl RuntimeFastBooleanArrayInsert(BooleanArray* a, int32_t index, int32_t value) {
  if (!booleanArrayPresent(a, AssertionSite::BooleanArrayAbsentAtInsert) ||
      !indexWithin(index, booleanArrayCount(a)))
    return;
  insertBoolean(a, index, value != 0);
}

void __cdecl RuntimeFastBooleanArrayRemove(BooleanArray* a, int32_t index) {
  if (!booleanArrayPresent(a, AssertionSite::BooleanArrayAbsentAtRemove) ||
      !indexWithin(index, booleanArrayCount(a) - 1))
    return;
  removeBoolean(a, index);
}

}  // extern "C"
