// Collection entry points: Count, Add, Item and Remove by position and by
// key.
#include "collection.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"

using namespace quil;

extern "C" {

int32_t __cdecl collectionCount(Object* c) {
  // For a nil collection, collectionEntries has already raised NilObjectException, so the count
  // reads as 0.
  GrowableVector* entries = collectionEntries(c);
  return entries ? entries->count : 0;
}

void __cdecl collectionAdd(Object* c, Object* value, String* key) {
  // The nil check is made here because addEntry requires a non-nil collection.
  if (!c) {
    raiseNewException("NilObjectException");
    return;
  }
  addEntry(c, value, key);
}

Object* __cdecl collectionIdxItem(Object* c, int32_t position) {
  GrowableVector* entries = collectionEntries(c);
  // Null means NilObjectException was already raised. A position outside 1 ... count then raises
  // as well and gives nil.
  if (!entries) return nullptr;
  const int32_t index = positionIndex(entries, position);
  return index < 0 ? nullptr : entryValue(entries, index);
}

Object* __cdecl collectionItem(Object* c, String* key) {
  GrowableVector* entries = collectionEntries(c);
  if (!entries) return nullptr;
  // An unknown key gives nil without raising, unlike a bad position.
  const int32_t index = keyIndex(entries, key);
  return index < 0 ? nullptr : entryValue(entries, index);
}

void __cdecl collectionIdxRemove(Object* c, int32_t position) {
  GrowableVector* entries = collectionEntries(c);
  if (!entries) return;
  const int32_t index = positionIndex(entries, position);
  // A negative index means OutOfBoundsException was already raised, and nothing is removed.
  if (index >= 0) removeEntry(entries, index);
}

void __cdecl collectionKeyRemove(Object* c, String* key) {
  GrowableVector* entries = collectionEntries(c);
  if (!entries) return;
  // Only the first matching entry goes; an unknown key changes nothing and raises nothing.
  const int32_t index = keyIndex(entries, key);
  if (index >= 0) removeEntry(entries, index);
}

}  // extern "C"
