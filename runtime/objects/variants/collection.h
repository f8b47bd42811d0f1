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
#include <cstdint>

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

// The collection's entries, or null after raising NilObjectException; an
// empty vector stands in before the first Add.
GrowableVector* collectionEntries(Object* collection);

// 0-based index of a 1-based position, or -1 after raising.
int32_t positionIndex(const GrowableVector* entries, int32_t position);

// 0-based index of the first entry with an equal key, or -1.
int32_t keyIndex(GrowableVector* entries, const StringRecord* key);

// The value of the entry at `index`, locked for the caller.
Object* entryValue(GrowableVector* entries, int32_t index);

// Appends an entry that takes a reference to `value` and to `key`. The
// collection must not be nil.
void addEntry(Object* collection, Object* value, StringRecord* key);

// Removes the entry at `index` and releases its references.
void removeEntry(GrowableVector* entries, int32_t index);

}  // namespace quil
