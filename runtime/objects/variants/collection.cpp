// Collection objects: the entry list, lookups by position and by key, and
// adding and removing entries.
#include "collection.h"

#include "runtime/base/case_fold.h"
#include "runtime/core/guarded_record.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"

namespace quil {

namespace {

// The cast relies on CollectionObject beginning with the Object header, so a Collection instance's
// Object pointer also addresses its layout.
CollectionObject* asCollection(Object* o) { return reinterpret_cast<CollectionObject*>(o); }

// Key and value are read before the entry record is freed, and only then are the references that
// addEntry took dropped.
void releaseEntry(CollectionEntry* e) {
  StringRecord* key = e->key;
  Object* value = e->value;
  releaseGuarded(e);
  unlockString(key);
  unlockObject(value);
}

// The vector is detached before any entry is released, so code run by those releases sees an empty
// collection. A collection never added to has no vector and nothing to free.
void __cdecl collectionFinalizer(Object* o, ClassRecord*) {
  CollectionObject* c = asCollection(o);
  GrowableVector* entries = c->entries;
  c->entries = nullptr;
  if (!entries) return;
  for (int32_t i = 0; i < entries->count; ++i) releaseEntry(listGet<CollectionEntry*>(entries, i));
  deleteVector(entries);
}

}  // namespace

void installCollectionClass(ClassRecord* c) {
  c->finalizer = reinterpret_cast<CodeAddress>(&collectionFinalizer);
}

GrowableVector* collectionEntries(Object* o) {
  // This shared vector has count 0 and stands for a collection with no vector yet, so callers read
  // count without a null check; lookups on it find nothing.
  static GrowableVector none = {nullptr, 0, 0, 4};
  if (!o) {
    raiseNewException("NilObjectException");
    return nullptr;
  }
  GrowableVector* entries = asCollection(o)->entries;
  return entries ? entries : &none;
}

int32_t positionIndex(const GrowableVector* entries, int32_t position) {
  // With 3 entries, position 3 gives index 2, while 0, 4 or any negative position raise.
  if (position >= 1 && position <= entries->count) return position - 1;
  raiseNewException("OutOfBoundsException");
  return -1;
}

int32_t keyIndex(GrowableVector* entries, const StringRecord* key) {
  // A linear scan comparing the keys' lengths and bytes through the case fold. Returning the first
  // match makes duplicate keys resolve to the earliest one added.
  for (int32_t i = 0; i < entries->count; ++i) {
    const StringRecord* k = listGet<CollectionEntry*>(entries, i)->key;
    if (equalFolded(cText(k), size_t(stringLength(k)), cText(key), size_t(stringLength(key))))
      return i;
  }
  return -1;
}

void addEntry(Object* c, Object* value, StringRecord* key) {
  CollectionObject* collection = asCollection(c);
  // The vector is created on the first Add, with room for 4 entries.
  if (!collection->entries) collection->entries = newVector(4);
  auto* e = static_cast<CollectionEntry*>(allocateGuarded(sizeof(CollectionEntry)));
  // The entry takes references of its own; the caller keeps the ones it holds.
  lockString(key);
  lockObject(value);
  e->key = key;
  e->value = value;
  listAppend(collection->entries, e);
}

Object* entryValue(GrowableVector* entries, int32_t index) {
  Object* value = listGet<CollectionEntry*>(entries, index)->value;
  // The caller receives a reference of its own and must unlock it.
  lockObject(value);
  return value;
}

// The entry leaves the list before its references go, so a finalizer they
// run sees the collection without it.
void removeEntry(GrowableVector* entries, int32_t index) {
  CollectionEntry* e = listGet<CollectionEntry*>(entries, index);
  listRemove(entries, index);
  releaseEntry(e);
}

}  // namespace quil
