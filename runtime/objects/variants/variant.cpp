// Variant objects: making them, their kind, and the conversion matrix.
// Numbers become text and text numbers through the number-text rules, the
// same as Str, runCStr and StringVal use.
#include "variant.h"

#include <string>

#include "runtime/base/case_fold.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"
#include "runtime/objects/values/number_locale.h"
#include "runtime/objects/values/number_text.h"

namespace quil {

namespace {

// Valid only for objects of class Variant: the cast reads the header as the start of a
// VariantObject without checking the class.
VariantObject* asVariant(Object* o) { return reinterpret_cast<VariantObject*>(o); }

// Drops the variant's single lock on a held String or object; Integer, Double, Boolean and Null
// hold no reference. Setting the kind to Null afterwards leaves the union naming nothing owned.
void __cdecl variantFinalizer(Object* o, ClassRecord*) {
  VariantObject* v = asVariant(o);
  if (v->kind == kVariantString) unlockString(v->value.string);
  if (v->kind == kVariantObject) unlockObject(v->value.object);
  v->kind = kVariantNull;
}

// The value union is left for the caller to fill; each maker below sets the field that matches its
// kind.
VariantObject* newVariant(int32_t kind) {
  VariantObject* v = asVariant(newObjectNamed("Variant"));
  v->kind = kind;
  return v;
}

// Raises typeMismatchException, then returns the caller's default, so each conversion's default
// case can raise and return in one expression.
template <class T>
T mismatch(T result) {
  raiseNewException("typeMismatchException");
  return result;
}

// Compares the whole text with case folding, so TRUE matches true, but true with a trailing space
// does not.
bool textIs(const StringRecord* s, const char* word, size_t length) {
  return equalFolded(cText(s), size_t(stringLength(s)), word, length);
}

// Reads text as StringVal does: 3.9abc gives 3.9 and &hff gives 255, as the tests expect.
double numberOfText(const StringRecord* s) {
  return textToNumber(cText(s), size_t(stringLength(s)));
}

}  // namespace

void installVariantClass(ClassRecord* c) {
  c->finalizer = reinterpret_cast<CodeAddress>(&variantFinalizer);
}

Object* integerVariant(int32_t value) {
  VariantObject* v = newVariant(kVariantInteger);
  v->value.integer = value;
  return &v->header;
}

Object* doubleVariant(double value) {
  VariantObject* v = newVariant(kVariantDouble);
  v->value.number = value;
  return &v->header;
}

// The variant takes its own lock, so the caller keeps its reference and releases it independently.
Object* stringVariant(StringRecord* value) {
  VariantObject* v = newVariant(kVariantString);
  lockString(value);
  v->value.string = value;
  return &v->header;
}

Object* booleanVariant(bool value) {
  VariantObject* v = newVariant(kVariantBoolean);
  v->value.integer = value;
  return &v->header;
}

Object* objectVariant(Object* value) {
  VariantObject* v = newVariant(kVariantObject);
  lockObject(value);
  v->value.object = value;
  return &v->header;
}

Object* nullVariant() { return &newVariant(kVariantNull)->header; }

int32_t variantKind(Object* o) { return o ? asVariant(o)->kind : 0; }

// Double and String go through FPToInt, which truncates: -2.7 gives -2 and 1e10 gives INT32_MAX.
// Boolean yields 0 or 1.
int32_t variantAsInteger(const VariantObject* v) {
  switch (v->kind) {
    case kVariantInteger:
      return v->value.integer;
    case kVariantBoolean:
      return v->value.integer != 0;
    case kVariantDouble:
      return FPToInt(v->value.number);
    case kVariantString:
      return FPToInt(numberOfText(v->value.string));
    default:
      return mismatch(0);
  }
}

double variantAsDouble(const VariantObject* v) {
  switch (v->kind) {
    case kVariantInteger:
      return v->value.integer;
    case kVariantBoolean:
      return v->value.integer != 0 ? 1.0 : 0.0;
    case kVariantDouble:
      return v->value.number;
    case kVariantString:
      return numberOfText(v->value.string);
    default:
      return mismatch(0.0);
  }
}

// A String is true only when it folds to true or is exactly 1, so yes and 1,5 are false, although
// 1,5 reads as the number 1.
bool variantAsBoolean(const VariantObject* v) {
  switch (v->kind) {
    case kVariantInteger:
    case kVariantBoolean:
      return v->value.integer != 0;
    case kVariantDouble:
      return v->value.number != 0.0;
    case kVariantString:
      return textIs(v->value.string, "true", 4) || textIs(v->value.string, "1", 1);
    default:
      return mismatch(false);
  }
}

// Integers print every digit while Doubles take the exponent form, so 1000001 gives 1000001 as an
// Integer but 1.000001e+06 as a Double. A String hands back its own record with an extra lock, not
// a copy.
StringRecord* variantAsString(const VariantObject* v) {
  switch (v->kind) {
    case kVariantInteger: {
      char digits[kNumberTextCapacity];
      return newString(digits, int32_t(integerToText(v->value.integer, digits)));
    }
    case kVariantBoolean:
      return newString(v->value.integer != 0 ? "True" : "False");
    case kVariantDouble: {
      const std::string text = numberToLocaleText(v->value.number, userNumberSeparators().decimal);
      return newString(text.data(), int32_t(text.size()));
    }
    case kVariantString:
      lockString(v->value.string);
      return v->value.string;
    default:
      return mismatch<StringRecord*>(nullptr);
  }
}

Object* variantAsObject(const VariantObject* v) {
  if (v->kind != kVariantObject) return mismatch<Object*>(nullptr);
  lockObject(v->value.object);
  return v->value.object;
}

}  // namespace quil
