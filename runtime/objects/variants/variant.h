// Variant: a boxed value of one of five kinds that converts on demand.
// Instances (class "Variant", 40 bytes) hold the kind and an 8-byte value
// after the object header; String and object values are references the
// variant owns, released by the class's finalizer.
//
// Conversions that cannot be made raise typeMismatchException and return
// the default of the result type (0, 0.0, false, the empty string, nil); a
// nil variant raises NilObjectException and returns the same defaults.
// Numbers and text convert by the number-text rules (number_text.h):
// Strings to numbers as StringVal reads them, Integers to all their digits,
// Doubles as runCStr writes them (with the locale's decimal separator).
// Double (and a string's number) to Integer truncates toward zero as
// FPToInt does: NaN gives 0, and values beyond the Integer range give the
// nearest Integer bound.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/core/class_record.h"

namespace quil {

enum VariantKind : int32_t {
  kVariantNull = 1,
  kVariantInteger = 2,
  kVariantDouble = 5,
  kVariantString = 8,
  kVariantBoolean = 11,
  kVariantObject = 13,
};

struct VariantObject {
  Object header;
  int32_t kind;
  int32_t reserved;  // keeps the value 8-byte aligned
  union {
    int32_t integer;  // Integer, and Boolean as 0 or 1
    double number;
    StringRecord* string;
    Object* object;
  } value;
};
static_assert(sizeof(VariantObject) == 40, "Variant instances are 40 bytes");
static_assert(offsetof(VariantObject, kind) == 24 && offsetof(VariantObject, value) == 32,
              "Variant field layout");

// Installs the finalizer; called when the built-in classes are registered.
void installVariantClass(ClassRecord* variantClass);

// New variants (count 1); a String or object value is locked for the
// variant.
Object* integerVariant(int32_t value);
Object* doubleVariant(double value);
Object* stringVariant(StringRecord* value);
Object* booleanVariant(bool value);
Object* objectVariant(Object* value);
Object* nullVariant();

// The kind; 0 for nil.
int32_t variantKind(Object* variant);

// The conversions of a variant that is not nil. A String or object result
// is locked for the caller.
int32_t variantAsInteger(const VariantObject* v);
double variantAsDouble(const VariantObject* v);
bool variantAsBoolean(const VariantObject* v);
StringRecord* variantAsString(const VariantObject* v);
Object* variantAsObject(const VariantObject* v);

}  // namespace quil
