// Collection objects: Count, Add, Item and Remove by position and by key.
#include "collection.h"

#include "runtime/base/case_fold.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"
#include "runtime/core/guarded_record.h"
#include "runtime/core/entry_points.h"

namespace quil {

namespace {

CollectionObject* asCollection(Object* o) { return reinterpret_cast<CollectionObject*>(o); }

void releaseEntry(CollectionEntry* e) {
  StringRecord* key = e->key;
  Object* value = e->value;
  releaseGuarded(e);
  unlockString(key);
  unlockObject(value);
}

void __cdecl collectionFinalizer(Object* o, ClassRecord*) {
  CollectionObject* c = asCollection(o);
  GrowableVector* entries = c->entries;
  c->entries = nullptr;
  if (!entries) return;
  for (int32_t i = 0; i < entries->count; ++i) releaseEntry(listGet<CollectionEntry*>(entries, i));
  deleteVector(entries);
}

// The collection's entries, or null after raising NilObjectException; an
// empty vector stands in before the first Add.
GrowableVector* entriesOf(Object* o) {
  static GrowableVector none = {nullptr, 0, 0, 4};
  if (!o) {
    raiseNewException("NilObjectException");
    return nullptr;
  }
  GrowableVector* entries = asCollection(o)->entries;
  return entries ? entries : &none;
}

// 0-based index of a 1-based position, or -1 after raising.
int32_t indexOfPosition(const GrowableVector* entries, int32_t position) {
  if (position >= 1 && position <= entries->count) return position - 1;
  raiseNewException("OutOfBoundsException");
  return -1;
}

// 0-based index of the first entry with an equal key, or -1.
int32_t indexOfKey(GrowableVector* entries, const StringRecord* key) {
  for (int32_t i = 0; i < entries->count; ++i) {
    const StringRecord* k = listGet<CollectionEntry*>(entries, i)->key;
    if (equalFolded(cText(k), size_t(stringLength(k)), cText(key), size_t(stringLength(key)))) return i;
  }
  return -1;
}

Object* itemAt(GrowableVector* entries, int32_t index) {
  Object* value = listGet<CollectionEntry*>(entries, index)->value;
  lockObject(value);
  return value;
}

// The entry leaves the list before its references go, so a finalizer they
// run sees the collection without it.
void removeAt(GrowableVector* entries, int32_t index) {
  CollectionEntry* e = listGet<CollectionEntry*>(entries, index);
  listRemove(entries, index);
  releaseEntry(e);
}

}  // namespace

void installCollectionClass(ClassRecord* c) {
  c->finalizer = reinterpret_cast<CodeAddress>(&collectionFinalizer);
}

}  // namespace quil

using namespace quil;

extern "C" {

int32_t __cdecl collectionCount(Object* c) {
  GrowableVector* entries = entriesOf(c);
  return entries ? entries->count : 0;
}

void __cdecl collectionAdd(Object* c, Object* value, String* key) {
  if (!c) {
    raiseNewException("NilObjectException");
    return;
  }
  CollectionObject* collection = asCollection(c);
  if (!collection->entries) collection->entries = newVector(4);
  auto* e = static_cast<CollectionEntry*>(allocateGuarded(sizeof(CollectionEntry)));
  lockString(key);
  lockObject(value);
  e->key = key;
  e->value = value;
  listAppend(collection->entries, e);
}

Object* __cdecl collectionIdxItem(Object* c, int32_t position) {
  GrowableVector* entries = entriesOf(c);
  if (!entries) return nullptr;
  const int32_t index = indexOfPosition(entries, position);
  return index < 0 ? nullptr : itemAt(entries, index);
}

Object* __cdecl collectionItem(Object* c, String* key) {
  GrowableVector* entries = entriesOf(c);
  if (!entries) return nullptr;
  const int32_t index = indexOfKey(entries, key);
  return index < 0 ? nullptr : itemAt(entries, index);
}

void __cdecl collectionIdxRemove(Object* c, int32_t position) {
  GrowableVector* entries = entriesOf(c);
  if (!entries) return;
  const int32_t index = indexOfPosition(entries, position);
  if (index >= 0) removeAt(entries, index);
}

void __cdecl collectionKeyRemove(Object* c, String* key) {
  GrowableVector* entries = entriesOf(c);
  if (!entries) return;
  const int32_t index = indexOfKey(entries, key);
  if (index >= 0) removeAt(entries, index);
}

}  // extern "C"
