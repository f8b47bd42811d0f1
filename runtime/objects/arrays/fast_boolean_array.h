// The fast Boolean array: one byte per element (0 false, 1 true). Compiled
// code holds the storage block, an 8-byte record that stays put for the
// array's life; its data is a signed 32-bit count C (= upper bound + 1)
// followed by the element bytes. The data block may be larger than C + 4
// bytes: appends grow it geometrically, so a run of them costs amortised
// constant time per element.
#pragma once
#include <cstdint>

namespace quil {

struct BooleanArrayStorage {
  uint8_t* data;  // [int32 count][count bytes][spare bytes]
  int32_t size;   // bytes of the data block
};
static_assert(sizeof(BooleanArrayStorage) == 8, "storage blocks are 8 bytes");

// Room for the count before the elements.
constexpr int32_t kBooleanCountBytes = 4;

// The count, read from the data.
int32_t booleanArrayCount(const BooleanArrayStorage* a);

}  // namespace quil
