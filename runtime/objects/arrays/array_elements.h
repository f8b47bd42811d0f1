// How each element kind of an array is stored, handed out and released:
// Integer as itself, Single narrowed from the Double it arrives as, Double
// in 8 bytes, String and object elements as references the array owns (one
// lock per stored reference). Shared by the array entry points.
#pragma once
#include <cstdint>

#include "array_record.h"
#include "runtime/core/class_record.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"

namespace quil {

struct IntegerElement {
  static constexpr ElementKind kKind = ElementKind::kInteger;
  using Stored = int32_t;
  using Value = int32_t;
  static Value defaultValue() { return 0; }
  static Stored take(Value v) { return v; }
  static Value give(Stored s) { return s; }
  static void drop(Stored) {}
};

struct SingleElement {
  static constexpr ElementKind kKind = ElementKind::kSingle;
  using Stored = float;
  using Value = double;
  static Value defaultValue() { return 0.0; }
  static Stored take(Value v) { return static_cast<float>(v); }
  static Value give(Stored s) { return s; }
  static void drop(Stored) {}
};

struct DoubleElement {
  static constexpr ElementKind kKind = ElementKind::kDouble;
  using Stored = double;
  using Value = double;
  static Value defaultValue() { return 0.0; }
  static Stored take(Value v) { return v; }
  static Value give(Stored s) { return s; }
  static void drop(Stored) {}
};

struct StringElement {
  static constexpr ElementKind kKind = ElementKind::kString;
  using Stored = StringRecord*;
  using Value = StringRecord*;
  static Value defaultValue() { return nullptr; }
  static Stored take(Value v) {
    lockString(v);
    return v;
  }
  static Value give(Stored s) {
    lockString(s);
    return s;
  }
  static void drop(Stored s) { unlockString(s); }
};

struct ObjectElement {
  static constexpr ElementKind kKind = ElementKind::kObject;
  using Stored = Object*;
  using Value = Object*;
  static Value defaultValue() { return nullptr; }
  static Stored take(Value v) {
    lockObject(v);
    return v;
  }
  static Value give(Stored s) {
    lockObject(s);
    return s;
  }
  static void drop(Stored s) { unlockObject(s); }
};

// Stores a value over the element at `slot`: the new value is taken (locked)
// and in place before the old one is released, so a finalizer that the
// release runs sees the array in its new state.
template <class E>
void storeElement(typename E::Stored* slot, typename E::Value value) {
  const typename E::Stored old = *slot;
  *slot = E::take(value);
  E::drop(old);
}

}  // namespace quil
