// Variant entry points: making variants, their kind, and the conversions.
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "variant.h"

namespace quil {
namespace {

// The variant to convert, or null after raising NilObjectException.
VariantObject* convertible(Object* o) {
  // Raising does not end this function: a nil variant falls through to a null result, and each
  // entry below then returns its type's default.
  if (!o) raiseNewException("NilObjectException");
  return reinterpret_cast<VariantObject*>(o);
}

}  // namespace
}  // namespace quil

using namespace quil;

extern "C" {

Object* __cdecl intToVariant(int32_t value) { return integerVariant(value); }
Object* __cdecl doubleToVariant(double value) { return doubleVariant(value); }
Object* __cdecl stringToVariant(String* value) { return stringVariant(value); }
// Only zero versus nonzero matters, so -1 is stored as 1.
Object* __cdecl booleanToVariant(int32_t value) { return booleanVariant(value != 0); }
Object* __cdecl objectToVariant(Object* value) { return objectVariant(value); }
Object* __cdecl getNilVariant(void) { return nullVariant(); }

int32_t __cdecl VarType(Object* o) { return variantKind(o); }

// Only Integer and Double count; a String of digits such as 12 is not numeric, and nil gives 0.
int32_t __cdecl IsNumeric(Object* o) {
  const int32_t kind = variantKind(o);
  return kind == kVariantInteger || kind == kVariantDouble;
}

// Nil is kind 0, not Null, so IsNull of a nil pointer is 0.
int32_t __cdecl IsNull(Object* o) { return variantKind(o) == kVariantNull; }

// For a nil variant each conversion raises NilObjectException and returns 0, 0.0, false or nil;
// otherwise it defers to the variantAs function, which may raise typeMismatchException.
int32_t __cdecl variantToInt(Object* o) {
  const VariantObject* v = convertible(o);
  return v ? variantAsInteger(v) : 0;
}

double __cdecl variantToDouble(Object* o) {
  const VariantObject* v = convertible(o);
  return v ? variantAsDouble(v) : 0.0;
}

int32_t __cdecl variantToBoolean(Object* o) {
  const VariantObject* v = convertible(o);
  return v ? variantAsBoolean(v) : 0;
}

String* __cdecl variantToString(Object* o) {
  const VariantObject* v = convertible(o);
  return v ? variantAsString(v) : nullptr;
}

Object* __cdecl variantToObject(Object* o) {
  const VariantObject* v = convertible(o);
  return v ? variantAsObject(v) : nullptr;
}

}  // extern "C"
