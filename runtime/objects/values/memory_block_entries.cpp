// MemoryBlock entry points: making blocks, and their address and size.
#include "memory_block.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"

using namespace quil;

extern "C" {

// A size of 0 or less gives nil.
Object* __cdecl newMemoryBlock(int32_t size) {
  return size <= 0 ? nullptr : newOwnedMemoryBlock(size);
}

// A null address gives nil rather than a block whose every access would
// fault.
Object* __cdecl PtrToMemoryBlock(const void* address) {
  return newMemoryBlockOver(const_cast<void*>(address));
}

const void* __cdecl memoryBlockGetPtr(Object* block) {
  if (!block) {
    raiseNewException("NilObjectException");
    return nullptr;
  }
  return reinterpret_cast<MemoryBlockObject*>(block)->bytes;
}

int32_t __cdecl memoryBlockGetSize(Object* block) {
  if (!block) {
    raiseNewException("NilObjectException");
    return 0;
  }
  return reinterpret_cast<MemoryBlockObject*>(block)->size;
}

}  // extern "C"
