// The list operation entry points of arrays: Append, Insert, Remove and
// Sort, one form per element type.
#include "array_elements.h"
#include "array_list_ops.h"
#include "element_order.h"
#include "runtime/core/entry_points.h"

using namespace quil;

extern "C" {

// When every element is stored and capacity has room, the append skips the full checks; an upper
// bound already at its largest raises OutOfBoundsException.
void __cdecl RuntimeIntArrayAppend(Array* a, int32_t value) {
  arrayAppend<IntegerElement>(a, value);
}
void __cdecl RuntimeStringArrayAppend(Array* a, String* value) {
  arrayAppend<StringElement>(a, value);
}
void __cdecl RuntimeObjectArrayAppend(Array* a, Object* value) {
  arrayAppend<ObjectElement>(a, value);
}
void __cdecl RuntimeSingleArrayAppend(Array* a, double value) {
  arrayAppend<SingleElement>(a, value);
}
void __cdecl RuntimeDoubleArrayAppend(Array* a, double value) {
  arrayAppend<DoubleElement>(a, value);
}

// The index must lie in 0 ... upper bound; inserting at upper bound + 1 is refused, being Append's
// job.
void __cdecl RuntimeIntArrayInsert(Array* a, int32_t index, int32_t value) {
  arrayInsert<IntegerElement>(a, index, value);
}
void __cdecl RuntimeStringArrayInsert(Array* a, int32_t index, String* value) {
  arrayInsert<StringElement>(a, index, value);
}
void __cdecl RuntimeObjectArrayInsert(Array* a, int32_t index, Object* value) {
  arrayInsert<ObjectElement>(a, index, value);
}
void __cdecl RuntimeSingleArrayInsert(Array* a, int32_t index, double value) {
  arrayInsert<SingleElement>(a, index, value);
}
void __cdecl RuntimeDoubleArrayInsert(Array* a, int32_t index, double value) {
  arrayInsert<DoubleElement>(a, index, value);
}

// The three forms act alike: the array's recorded kind decides whether a String or object
// reference is released, which is also how Single and Double arrays are removed from.
void __cdecl RuntimeIntArrayRemove(Array* a, int32_t index) { arrayRemove(a, index); }
void __cdecl RuntimeStringArrayRemove(Array* a, int32_t index) { arrayRemove(a, index); }
void __cdecl RuntimeObjectArrayRemove(Array* a, int32_t index) { arrayRemove(a, index); }

// There is no object form; missing elements up to the upper bound are stored as defaults before
// sorting, and Strings compare by LocaleStringOrder.
void __cdecl RuntimeIntArraySort(Array* a) { arraySort<IntegerElement, IntegerOrder>(a); }
void __cdecl RuntimeStringArraySort(Array* a) { arraySort<StringElement, LocaleStringOrder>(a); }
void __cdecl RuntimeSingleArraySort(Array* a) { arraySort<SingleElement, FloatOrder<float>>(a); }
void __cdecl RuntimeDoubleArraySort(Array* a) { arraySort<DoubleElement, FloatOrder<double>>(a); }

}  // extern "C"
