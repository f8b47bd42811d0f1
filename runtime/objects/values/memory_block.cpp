// Making memory blocks and freeing the bytes they own.
#include "memory_block.h"

#include <cstring>

#include "runtime/core/block_allocator.h"
#include "runtime/core/object_model.h"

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

// Lack of memory gives nil, not the end of the process: blocks are sized by
// the application, often from data it reads.
Object* newOwnedMemoryBlock(int32_t size) {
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

}  // namespace quil
