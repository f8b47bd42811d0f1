// Collection: an ordered list of objects with optional string keys.
// Instances (class "Collection", 28 bytes) hold, after the object header, a
// growable vector of entries, made on the first Add. Each entry (a guarded
// 8-byte record) owns a key string and a value object reference.
//
// Keys compare through the run-time's case-fold table (letter case ignored,
// a shorter key smaller, a missing key the empty string). Duplicate keys are
// allowed: lookups and removal by key take the first entry in insertion
// order, and adding never replaces. Positions are 1-based; a position
// outside 1 ... count raises OutOfBoundsException, a nil collection
// NilObjectException, and either returns nil or changes nothing.
#pragma once
#include <cstddef>

#include "runtime/core/class_record.h"
#include "runtime/objects/arrays/growable_vector.h"

namespace quil {

struct CollectionEntry {
  StringRecord* key;
  Object* value;
};
static_assert(sizeof(CollectionEntry) == 8, "collection entries are 8 bytes");

struct CollectionObject {
  Object header;
  GrowableVector* entries;  // of CollectionEntry*; null before the first Add
};
static_assert(sizeof(CollectionObject) == 28, "Collection instances are 28 bytes");

// Installs the finalizer; called when the built-in classes are registered.
void installCollectionClass(ClassRecord* collectionClass);

}  // namespace quil
