// The fast Boolean array's storage: making and freeing it, and the changes
// of its count. The entry points (fast_boolean_array_entries.cpp) check
// their arguments before they call these.
#include "fast_boolean_array.h"

#include <algorithm>
#include <cstring>

#include "array_support.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/guarded_record.h"

namespace quil {

namespace {

constexpr int64_t kMaxDataBytes = 0x7FFFFFF0;

void setCount(BooleanArrayStorage* a, int32_t count) { std::memcpy(a->data, &count, sizeof count); }

// Room for `count` elements: exactly, or (for appends and inserts) at
// least twice the present data, so that runs of them stay linear. False
// when the memory cannot be had; the array is then unchanged.
bool reserve(BooleanArrayStorage* a, int64_t count, bool exact) {
  const int64_t needed = count + kBooleanCountBytes;
  if (needed <= a->size) return true;
  if (needed > kMaxDataBytes) return false;
  int64_t bytes = exact ? needed : std::min(std::max(needed, int64_t(a->size) * 2), kMaxDataBytes);
  auto* data = static_cast<uint8_t*>(allocateBlock(uint32_t(bytes), /*mayFail=*/true));
  if (!data && bytes > needed) {
    bytes = needed;
    data = static_cast<uint8_t*>(allocateBlock(uint32_t(bytes), /*mayFail=*/true));
  }
  if (!data) return false;
  if (a->data) {
    std::memcpy(data, a->data, size_t(kBooleanCountBytes + booleanArrayCount(a)));
    releaseBlock(a->data, uint32_t(a->size));
  } else {
    std::memset(data, 0, kBooleanCountBytes);
  }
  a->data = data;
  a->size = int32_t(bytes);
  return true;
}

// Sets the count; elements that come into being are false.
void resize(BooleanArrayStorage* a, int32_t count, bool exact) {
  requireMemory(reserve(a, count, exact));
  const int32_t old = booleanArrayCount(a);
  if (count > old) std::memset(booleanArrayElements(a) + old, 0, size_t(count - old));
  setCount(a, count);
}

}  // namespace

bool booleanArrayPresent(const BooleanArrayStorage* a, AssertionSite site) {
  if (a) return true;
  reportFailedAssertion(site);
  return false;
}

int32_t booleanArrayCount(const BooleanArrayStorage* a) {
  int32_t count;
  std::memcpy(&count, a->data, sizeof count);
  return count;
}

BooleanArrayStorage* newBooleanArray(int32_t count) {
  auto* a = static_cast<BooleanArrayStorage*>(allocateGuarded(sizeof(BooleanArrayStorage)));
  a->data = nullptr;
  a->size = 0;
  resize(a, count, /*exact=*/true);
  return a;
}

void deleteBooleanArray(BooleanArrayStorage* a) {
  releaseBlock(a->data, uint32_t(a->size));
  releaseGuarded(a);
}

void redimBooleanArray(BooleanArrayStorage* a, int32_t count) { resize(a, count, /*exact=*/true); }

void appendBoolean(BooleanArrayStorage* a, bool value) {
  const int32_t count = booleanArrayCount(a);
  resize(a, count + 1, /*exact=*/false);
  booleanArrayElements(a)[count] = value;
}

void insertBoolean(BooleanArrayStorage* a, int32_t index, bool value) {
  const int32_t count = booleanArrayCount(a);
  resize(a, count + 1, /*exact=*/false);
  uint8_t* at = booleanArrayElements(a) + index;
  std::memmove(at + 1, at, size_t(count - index));
  *at = value;
}

void removeBoolean(BooleanArrayStorage* a, int32_t index) {
  const int32_t count = booleanArrayCount(a);
  uint8_t* at = booleanArrayElements(a) + index;
  std::memmove(at, at + 1, size_t(count - index - 1));
  setCount(a, count - 1);
}

}  // namespace quil
