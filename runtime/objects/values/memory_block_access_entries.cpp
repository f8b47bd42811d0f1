// MemoryBlock entry points that read and write values inside a block.
#include "memory_block_access.h"
#include "runtime/core/entry_points.h"

using namespace quil;

extern "C" {

// Entry points that pass each access on to the bounds-checked loads and stores. On a read they
// widen the value to Integer or Double, and on a write they narrow the argument to the stored
// width. When a check raises, a read gives 0 or nil.
int32_t __cdecl memoryGetLong(Object* b, int32_t offset) {
  return loadFromBlock<int32_t>(b, offset);
}
int32_t __cdecl memoryGetShort(Object* b, int32_t offset) {
  // Sign-extends, so the bytes FF FF read as -1, while memoryGetUShort gives 65535.
  return loadFromBlock<int16_t>(b, offset);
}
int32_t __cdecl memoryGetUShort(Object* b, int32_t offset) {
  return loadFromBlock<uint16_t>(b, offset);
}
int32_t __cdecl memoryGetByte(Object* b, int32_t offset) {
  return loadFromBlock<uint8_t>(b, offset);
}
double __cdecl memoryGetSingle(Object* b, int32_t offset) {
  return loadFromBlock<float>(b, offset);
}

void __cdecl memorySetLong(Object* b, int32_t offset, int32_t v) {
  storeInBlock<int32_t>(b, offset, v);
}
void __cdecl memorySetShort(Object* b, int32_t offset, int32_t v) {
  // Keeps only the low 16 bits, so 70000 is stored as 4464.
  storeInBlock<int16_t>(b, offset, int16_t(v));
}
void __cdecl memorySetByte(Object* b, int32_t offset, int32_t v) {
  // 300 is stored as 44.
  storeInBlock<uint8_t>(b, offset, uint8_t(v));
}
void __cdecl memorySetSingle(Object* b, int32_t offset, double v) {
  storeInBlock<float>(b, offset, float(v));
}

// The new block has size 0, so accesses through it are not checked.
Object* __cdecl memoryGetPtr(Object* b, int32_t offset) { return loadBlockPointer(b, offset); }
void __cdecl memorySetPtr(Object* b, int32_t offset, Object* target) {
  storeBlockPointer(b, offset, target);
}

String* __cdecl memoryGetPString(Object* b, int32_t offset) { return loadPString(b, offset); }
void __cdecl memorySetPString(Object* b, int32_t offset, String* s) { storePString(b, offset, s); }

String* __cdecl memoryGetCString(Object* b, int32_t offset) { return loadCString(b, offset); }
void __cdecl memorySetCString(Object* b, int32_t offset, String* s) { storeCString(b, offset, s); }

}  // extern "C"
