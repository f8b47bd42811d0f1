// The fast Boolean array's entry points.
#include "fast_boolean_array.h"

#include <algorithm>
#include <cstring>

#include "array_support.h"
#include "runtime/core/object_model.h"
#include "runtime/core/guarded_record.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/failed_assertion.h"

namespace quil {

namespace {

constexpr int64_t kMaxDataBytes = 0x7FFFFFF0;

uint8_t* elementsOf(BooleanArrayStorage* a) { return a->data + kBooleanCountBytes; }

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
  if (count > old) std::memset(elementsOf(a) + old, 0, size_t(count - old));
  setCount(a, count);
}

bool present(const BooleanArrayStorage* a, AssertionSite site) {
  if (a) return true;
  reportFailedAssertion(site);
  return false;
}

}  // namespace

int32_t booleanArrayCount(const BooleanArrayStorage* a) {
  int32_t count;
  std::memcpy(&count, a->data, sizeof count);
  return count;
}

}  // namespace quil

using namespace quil;

extern "C" {

// An upper bound below -1 raises OutOfBoundsException and gives an empty
// array, so that later accesses stay defined.
BooleanArray* __cdecl RuntimeCreateFastBooleanArray(int32_t upperBound) {
  if (upperBound < -1) {
    raiseNewException("OutOfBoundsException");
    upperBound = -1;
  }
  auto* a = static_cast<BooleanArrayStorage*>(allocateGuarded(sizeof(BooleanArrayStorage)));
  a->data = nullptr;
  a->size = 0;
  resize(a, upperBound + 1, /*exact=*/true);
  return a;
}

void __cdecl RuntimeDisposeFastBooleanArray(BooleanArray* a) {
  if (!a) return;
  releaseBlock(a->data, uint32_t(a->size));
  releaseGuarded(a);
}

int32_t __cdecl RuntimeFastArrayUBound(BooleanArray* a) {
  if (!present(a, AssertionSite::BooleanArrayAbsentAtUBound)) return -1;
  return booleanArrayCount(a) - 1;
}

int32_t __cdecl RuntimeFastReadBoolArray(BooleanArray* a, int32_t index) {
  if (!present(a, AssertionSite::BooleanArrayAbsentAtRead) || !indexWithin(index, booleanArrayCount(a) - 1))
    return 0;
  return elementsOf(a)[index] != 0;
}

void __cdecl RuntimeFastWriteBoolArray(BooleanArray* a, int32_t index, int32_t value) {
  if (!present(a, AssertionSite::BooleanArrayAbsentAtWrite) || !indexWithin(index, booleanArrayCount(a) - 1))
    return;
  elementsOf(a)[index] = value != 0;
}

// A bound below -1 raises OutOfBoundsException and changes nothing.
void __cdecl RuntimeRedimFastBoolArray(BooleanArray* a, int32_t upperBound) {
  if (!present(a, AssertionSite::BooleanArrayAbsentAtRedim)) return;
  if (upperBound < -1) {
    raiseNewException("OutOfBoundsException");
    return;
  }
  resize(a, upperBound + 1, /*exact=*/true);
}

void __cdecl RuntimeFastBooleanArrayAppend(BooleanArray* a, int32_t value) {
  if (!present(a, AssertionSite::BooleanArrayAbsentAtAppend)) return;
  const int32_t count = booleanArrayCount(a);
  resize(a, count + 1, /*exact=*/false);
  elementsOf(a)[count] = value != 0;
}

// Inserting at the count appends.
void __cdecl RuntimeFastBooleanArrayInsert(BooleanArray* a, int32_t index, int32_t value) {
  if (!present(a, AssertionSite::BooleanArrayAbsentAtInsert)) return;
  const int32_t count = booleanArrayCount(a);
  if (!indexWithin(index, count)) return;
  resize(a, count + 1, /*exact=*/false);
  uint8_t* at = elementsOf(a) + index;
  std::memmove(at + 1, at, size_t(count - index));
  *at = value != 0;
}

void __cdecl RuntimeFastBooleanArrayRemove(BooleanArray* a, int32_t index) {
  if (!present(a, AssertionSite::BooleanArrayAbsentAtRemove)) return;
  const int32_t count = booleanArrayCount(a);
  if (!indexWithin(index, count - 1)) return;
  uint8_t* at = elementsOf(a) + index;
  std::memmove(at, at + 1, size_t(count - index - 1));
  setCount(a, count - 1);
}

}  // extern "C"
