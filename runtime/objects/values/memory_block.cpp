// Making memory blocks and freeing the bytes they own.
#include "memory_block.h"

#include <cstring>

#include "runtime/core/object_model.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"

namespace quil {

namespace {

MemoryBlockObject* asBlock(Object* o) { return reinterpret_cast<MemoryBlockObject*>(o); }

void __cdecl memoryBlockFinalizer(Object* o, ClassRecord*) {
  MemoryBlockObject* b = asBlock(o);
  if (b->owned) releaseBlock(b->bytes, uint32_t(b->size));
  b->bytes = nullptr;
  b->owned = 0;
}

}  // namespace

void installMemoryBlockClass(ClassRecord* c) {
  c->finalizer = reinterpret_cast<CodeAddress>(&memoryBlockFinalizer);
}

Object* newMemoryBlockOver(void* address) {
  if (!address) return nullptr;
  Object* o = newObjectNamed("MemoryBlock");
  asBlock(o)->bytes = static_cast<uint8_t*>(address);
  return o;
}

}  // namespace quil

using namespace quil;

extern "C" {

// Lack of memory gives nil, not the end of the process: blocks are sized by
// the application, often from data it reads.
Object* __cdecl newMemoryBlock(int32_t size) {
  if (size <= 0) return nullptr;
  void* bytes = allocateBlock(uint32_t(size), /*mayFail=*/true);
  if (!bytes) return nullptr;
  std::memset(bytes, 0, size_t(size));
  Object* o = newObjectNamed("MemoryBlock");
  MemoryBlockObject* b = asBlock(o);
  b->size = size;
  b->bytes = static_cast<uint8_t*>(bytes);
  b->owned = 1;
  return o;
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
  return asBlock(block)->bytes;
}

int32_t __cdecl memoryBlockGetSize(Object* block) {
  if (!block) {
    raiseNewException("NilObjectException");
    return 0;
  }
  return asBlock(block)->size;
}

}  // extern "C"
