/*
 * Keeps a GrowableVector's storage in step with its count. Every change of storage goes through
 * reallocate, which moves the elements into a fresh block of exactly the asked capacity and frees
 * the old block by its byte size, worked out from capacity and elementSize. For that reason
 * elementSize must not change while storage is held. reserveVector grows the storage, resizeVector
 * and vectorRemove shrink it through giveBackSurplus, and vectorInsert moves elements up after
 * reserving. A growth that fails leaves data, count and capacity as they were.
 */
#include "growable_vector.h"

#include <algorithm>

#include "runtime/core/block_allocator.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/guarded_record.h"

namespace quil {

namespace {

// The largest storage a vector asks for; larger counts cannot be had.
constexpr int64_t kMaxStorageBytes = 0x7FFFFFF0;

uint32_t storageBytes(const GrowableVector* v, int32_t capacity) {
  return uint32_t(capacity) * uint32_t(v->elementSize);
}

// Moves the elements into storage for exactly `capacity` elements (0: none).
bool reallocate(GrowableVector* v, int32_t capacity) {
  uint8_t* data = nullptr;
  if (capacity > 0) {
    // The product is taken in 64 bits so it cannot wrap past the limit: 0x10000000 elements of 8
    // bytes is 2 GiB and is refused.
    if (int64_t(capacity) * v->elementSize > kMaxStorageBytes) return false;
    data = static_cast<uint8_t*>(allocateBlock(storageBytes(v, capacity), /*mayFail=*/true));
    if (!data) return false;
    if (v->count > 0) std::memcpy(data, v->data, storageBytes(v, std::min(v->count, capacity)));
  }
  // The old block is freed only once the copy has succeeded, so a failed allocation above keeps
  // the vector whole.
  if (v->data) releaseBlock(v->data, storageBytes(v, v->capacity));
  v->data = data;
  v->capacity = capacity;
  return true;
}

void giveBackSurplus(GrowableVector* v) {
  if (v->count == 0) {
    reallocate(v, 0);
  } else if (v->capacity > 16 && v->count <= v->capacity / 4) {
    reallocate(v, v->count);  // keeps the larger storage when this fails
  }
}

}  // namespace

void initVector(GrowableVector* v, int32_t elementSize) {
  v->data = nullptr;
  v->count = 0;
  v->capacity = 0;
  v->elementSize = elementSize;
}

void clearVector(GrowableVector* v) {
  if (v->data) releaseBlock(v->data, storageBytes(v, v->capacity));
  v->data = nullptr;
  v->count = 0;
  v->capacity = 0;
}

GrowableVector* newVector(int32_t elementSize) {
  auto* v = static_cast<GrowableVector*>(allocateGuarded(sizeof(GrowableVector)));
  initVector(v, elementSize);
  return v;
}

void deleteVector(GrowableVector* v) {
  if (!v) return;
  clearVector(v);
  releaseGuarded(v);
}

// Doubling keeps appends amortised O(1); when the doubled storage cannot be
// had, exactly what is needed is tried before giving up.
bool reserveVector(GrowableVector* v, int32_t n) {
  if (n <= v->capacity) return true;
  // A vector without storage starts at 4 elements; capacity 4 and n 5 give 8.
  const int64_t doubled = std::max<int64_t>(int64_t(v->capacity) * 2, 4);
  const int64_t limit = kMaxStorageBytes / v->elementSize;
  // When n is beyond the doubled capacity (4 to 100), or the doubling fails, exactly n is tried.
  if (doubled > n && doubled <= limit && reallocate(v, int32_t(doubled))) return true;
  return reallocate(v, n);
}

bool resizeVector(GrowableVector* v, int32_t n) {
  if (n < 0) return false;
  if (n > v->count) {
    if (!reserveVector(v, n)) return false;
    // Storage past the old count may hold data from before a shrink, so the new elements are
    // zeroed.
    std::memset(v->data + storageBytes(v, v->count), 0, storageBytes(v, n - v->count));
    v->count = n;
  } else if (n < v->count) {
    v->count = n;
    // The count is lowered first so that reallocate copies only the elements that remain.
    giveBackSurplus(v);
  }
  return true;
}

void* vectorElement(GrowableVector* v, int32_t i) {
  if (i < 0 || i >= v->count) {
    reportFailedAssertion(AssertionSite::VectorElementOutside);
    return nullptr;
  }
  return v->data + storageBytes(v, i);
}

void* vectorInsert(GrowableVector* v, int32_t i) {
  if (i < 0 || i > v->count) {
    reportFailedAssertion(v->elementSize == 8 ? AssertionSite::VectorInsertWideOutside
                                              : AssertionSite::VectorInsertOutside);
    return nullptr;
  }
  // The INT32_MAX check keeps count + 1 from overflowing.
  if (v->count == INT32_MAX || !reserveVector(v, v->count + 1)) return nullptr;
  uint8_t* slot = v->data + storageBytes(v, i);
  // memmove, because the source and destination overlap.
  std::memmove(slot + v->elementSize, slot, storageBytes(v, v->count - i));
  std::memset(slot, 0, size_t(v->elementSize));
  ++v->count;
  return slot;
}

bool vectorRemove(GrowableVector* v, int32_t i) {
  if (i < 0 || i >= v->count) {
    reportFailedAssertion(AssertionSite::VectorRemoveOutside);
    return false;
  }
  uint8_t* slot = v->data + storageBytes(v, i);
  // Moves the count - i - 1 elements that follow i.
  std::memmove(slot, slot + v->elementSize, storageBytes(v, v->count - i - 1));
  --v->count;
  giveBackSurplus(v);
  return true;
}

void listGrowthFailed() { quitOutOfMemory(); }

void listInsertWord(GrowableVector* v, int32_t i, uint32_t word) {
  if (i < 0 || i > v->count) {
    // With this index vectorInsert only reports the misuse and changes nothing.
    vectorInsert(v, i);  // reports the misuse
    return;
  }
  void* slot = vectorInsert(v, i);
  // listGrowthFailed does not return, so the copy below never writes through null.
  if (!slot) listGrowthFailed();
  std::memcpy(slot, &word, 4);
}

}  // namespace quil
