// The fast Boolean array: one byte per element (0 false, 1 true). Compiled
// code holds the storage block, an 8-byte record that stays put for the
// array's life; its data is a signed 32-bit count C (= upper bound + 1)
// followed by the element bytes. The data block may be larger than C + 4
// bytes: appends grow it geometrically, so a run of them costs amortised
// constant time per element.
//
// The changes below take their arguments as checked (an index inside the
// array); growth that cannot get its memory ends the process with the
// run-time's out-of-memory message.
#pragma once
#include <cstdint>

#include "runtime/core/assertion_sites.h"

namespace quil {

struct BooleanArrayStorage {
  uint8_t* data;  // [int32 count][count bytes][spare bytes]
  int32_t size;   // bytes of the data block
};
static_assert(sizeof(BooleanArrayStorage) == 8, "storage blocks are 8 bytes");

// Room for the count before the elements.
constexpr int32_t kBooleanCountBytes = 4;

// Reports an absent array (a failed assertion at `line`); true when present.
bool booleanArrayPresent(const BooleanArrayStorage* a, AssertionSite site);

// The count, read from the data.
int32_t booleanArrayCount(const BooleanArrayStorage* a);

// The element bytes.
inline uint8_t* booleanArrayElements(BooleanArrayStorage* a) {
  return a->data + kBooleanCountBytes;
}

// A new array of `count` false elements, with no spare room.
BooleanArrayStorage* newBooleanArray(int32_t count);
// Frees the data and the storage block.
void deleteBooleanArray(BooleanArrayStorage* a);

// Sets the count to exactly `count` elements; new ones are false.
void redimBooleanArray(BooleanArrayStorage* a, int32_t count);
// 0 <= index <= count for an insert, index < count for a removal.
void appendBoolean(BooleanArrayStorage* a, bool value);
void insertBoolean(BooleanArrayStorage* a, int32_t index, bool value);
void removeBoolean(BooleanArrayStorage* a, int32_t index);

}  // namespace quil
