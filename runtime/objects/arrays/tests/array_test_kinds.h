// The five element kinds of arrays seen through their entry points, for
// tests that run the same table of cases over every kind. Values come from
// an `Owned` pool (strings and objects the test holds one reference to);
// values read back are handed to `dropResult`.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"
#include "runtime/objects/arrays/array_record.h"

namespace quil::testing {

// Holds one reference to each string or object a kind's make created. clear releases each of them
// once and empties both lists, so one pool can serve several cases.
struct Owned {
  std::vector<StringRecord*> strings;
  std::vector<Object*> objects;
  void clear() {
    for (StringRecord* s : strings) unlockString(s);
    for (Object* o : objects) unlockObject(o);
    strings.clear();
    objects.clear();
  }
};

// Each kind exposes the same static names, so one templated case table runs unchanged over every
// kind. This kind stores plain 32-bit integers, which need no release.
struct IntegerKind {
  using Value = int32_t;
  static constexpr const char* kName = "Integer";
  static constexpr ElementKind kKind = ElementKind::kInteger;
  // Distinct for each i and never equal to none(): i*7-3 gives -3, 4, 11 and so on, and it is 0
  // for no integer i.
  static Value make(Owned&, int i) { return i * 7 - 3; }
  static Value none() { return 0; }
  // The value a read should give back after v was written; for integers that is v itself.
  static Value stored(Value v) { return v; }
  // Integers carry no reference, so there is nothing to release.
  static void dropResult(Value) {}
  static Value directRead(Array* a, int32_t i) { return RuntimeDirectReadIntArray(a, i); }
  static void directWrite(Array* a, int32_t i, Value v) { RuntimeDirectWriteIntArray(a, i, v); }
  static Value read(Array* a, int32_t i) { return RuntimeReadIntArray(a, i); }
  static void write(Array* a, int32_t i, Value v) { RuntimeWriteIntArray(a, i, v); }
  static void append(Array* a, Value v) { RuntimeIntArrayAppend(a, v); }
  static void insert(Array* a, int32_t i, Value v) { RuntimeIntArrayInsert(a, i, v); }
  static void remove(Array* a, int32_t i) { RuntimeIntArrayRemove(a, i); }
  static void redim(Array* a, int32_t d, int32_t u) { RuntimeRedimIntArrayLevel(a, d, u); }
  static void dispose(Array* a) { RuntimeDisposeIntArray(a); }
};

// Single values arrive and leave as doubles and are kept in 32 bits.
struct SingleKind {
  using Value = double;
  static constexpr const char* kName = "Single";
  static constexpr ElementKind kKind = ElementKind::kSingle;
  // Steps of 0.1 from -2.0; for example i=1 gives -1.9, which a float cannot hold exactly.
  static Value make(Owned&, int i) { return i * 0.1 - 2.0; }
  static Value none() { return 0.0; }
  // A write keeps 32 bits, so the expected read is v rounded to float and widened again. -1.9
  // comes back as the nearest float, not as the double -1.9.
  static Value stored(Value v) { return static_cast<float>(v); }
  static void dropResult(Value) {}
  static Value directRead(Array* a, int32_t i) { return RuntimeDirectReadSingleArray(a, i); }
  static void directWrite(Array* a, int32_t i, Value v) { RuntimeDirectWriteSingleArray(a, i, v); }
  static Value read(Array* a, int32_t i) { return RuntimeReadSingleArray(a, i); }
  static void write(Array* a, int32_t i, Value v) { RuntimeWriteSingleArray(a, i, v); }
  static void append(Array* a, Value v) { RuntimeSingleArrayAppend(a, v); }
  static void insert(Array* a, int32_t i, Value v) { RuntimeSingleArrayInsert(a, i, v); }
  static void remove(Array* a, int32_t i) { RuntimeIntArrayRemove(a, i); }
  static void redim(Array* a, int32_t d, int32_t u) { RuntimeRedimIntArrayLevel(a, d, u); }
  static void dispose(Array* a) { RuntimeDisposeIntArray(a); }
};

// Values a float cannot hold show whether all 8 bytes are kept.
struct DoubleKind {
  using Value = double;
  static constexpr const char* kName = "Double";
  static constexpr ElementKind kKind = ElementKind::kDouble;
  // The added 1e-12 is lost in float rounding, so a read equal to this value shows the full double
  // was kept.
  static Value make(Owned&, int i) { return i * 0.1 - 2.0 + 1e-12; }
  static Value none() { return 0.0; }
  static Value stored(Value v) { return v; }
  static void dropResult(Value) {}
  static Value directRead(Array* a, int32_t i) { return RuntimeDirectReadDoubleArray(a, i); }
  static void directWrite(Array* a, int32_t i, Value v) { RuntimeDirectWriteDoubleArray(a, i, v); }
  static Value read(Array* a, int32_t i) { return RuntimeReadDoubleArray(a, i); }
  static void write(Array* a, int32_t i, Value v) { RuntimeWriteDoubleArray(a, i, v); }
  static void append(Array* a, Value v) { RuntimeDoubleArrayAppend(a, v); }
  static void insert(Array* a, int32_t i, Value v) { RuntimeDoubleArrayInsert(a, i, v); }
  static void remove(Array* a, int32_t i) { RuntimeIntArrayRemove(a, i); }
  static void redim(Array* a, int32_t d, int32_t u) { RuntimeRedimIntArrayLevel(a, d, u); }
  static void dispose(Array* a) { RuntimeDisposeIntArray(a); }
};

// String elements are references: make hands out new strings kept in the pool, and each value read
// back carries a reference that dropResult gives up.
struct StringKind {
  using Value = StringRecord*;
  static constexpr const char* kName = "String";
  static constexpr ElementKind kKind = ElementKind::kString;
  static Value make(Owned& owned, int i) {
    // The new string's creation reference goes into the pool, so Owned::clear releases it. The
    // text "s" plus i makes each i's value distinct; for example i=3 gives "s3".
    owned.strings.push_back(newString(("s" + std::to_string(i)).c_str()));
    return owned.strings.back();
  }
  static Value none() { return nullptr; }
  static Value stored(Value v) { return v; }
  // Gives back the one reference a read returned along with its string.
  static void dropResult(Value v) { unlockString(v); }
  static Value directRead(Array* a, int32_t i) { return RuntimeDirectReadStringArray(a, i); }
  static void directWrite(Array* a, int32_t i, Value v) { RuntimeDirectWriteStringArray(a, i, v); }
  static Value read(Array* a, int32_t i) { return RuntimeReadStringArray(a, i); }
  static void write(Array* a, int32_t i, Value v) { RuntimeWriteStringArray(a, i, v); }
  static void append(Array* a, Value v) { RuntimeStringArrayAppend(a, v); }
  static void insert(Array* a, int32_t i, Value v) { RuntimeStringArrayInsert(a, i, v); }
  static void remove(Array* a, int32_t i) { RuntimeStringArrayRemove(a, i); }
  static void redim(Array* a, int32_t d, int32_t u) { RuntimeRedimStringArrayLevel(a, d, u); }
  static void dispose(Array* a) { RuntimeDisposeStringArray(a); }
};

// Object elements are references with the same ownership as strings. make ignores i, so values
// differ only by identity.
struct ObjectKind {
  using Value = Object*;
  static constexpr const char* kName = "Object";
  static constexpr ElementKind kKind = ElementKind::kObject;
  static Value make(Owned& owned, int) {
    // Each call makes a fresh instance of the class named "Object", and the pool holds its
    // creation reference.
    owned.objects.push_back(newObjectNamed("Object"));
    return owned.objects.back();
  }
  static Value none() { return nullptr; }
  static Value stored(Value v) { return v; }
  // Releases the reference a read returned along with its object.
  static void dropResult(Value v) { unlockObject(v); }
  static Value directRead(Array* a, int32_t i) { return RuntimeDirectReadObjectArray(a, i); }
  static void directWrite(Array* a, int32_t i, Value v) { RuntimeDirectWriteObjectArray(a, i, v); }
  static Value read(Array* a, int32_t i) { return RuntimeReadObjectArray(a, i); }
  static void write(Array* a, int32_t i, Value v) { RuntimeWriteObjectArray(a, i, v); }
  static void append(Array* a, Value v) { RuntimeObjectArrayAppend(a, v); }
  static void insert(Array* a, int32_t i, Value v) { RuntimeObjectArrayInsert(a, i, v); }
  static void remove(Array* a, int32_t i) { RuntimeObjectArrayRemove(a, i); }
  static void redim(Array* a, int32_t d, int32_t u) { RuntimeRedimObjectArrayLevel(a, d, u); }
  static void dispose(Array* a) { RuntimeDisposeObjectArray(a); }
};

// A new array with the given upper bounds, one per dimension.
inline Array* dimArray(std::initializer_list<int32_t> bounds) {
  // Starts with no dimensions, and each bound adds one in list order: {3, 4} gives two dimensions
  // and {} gives none.
  Array* a = RuntimeCreateArray();
  for (int32_t b : bounds) RuntimeArrayCreateAddIndex(a, 0, b);
  return a;
}

}  // namespace quil::testing
