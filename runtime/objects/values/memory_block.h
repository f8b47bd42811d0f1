// MemoryBlock: bytes addressed by offset from compiled code. A block made by
// newMemoryBlock owns its bytes (from the block allocator, freed by the
// class's finalizer) and knows its size, so every access is checked against
// it; a block made over an address someone else owns has size 0 ("unknown")
// and is not checked.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/core/class_record.h"

namespace quil {

struct MemoryBlockObject {
  Object header;
  int32_t size;  // 0: unknown
  uint8_t* bytes;
  uint8_t owned;  // 1: the bytes are freed with the block
};
static_assert(sizeof(MemoryBlockObject) == 36, "MemoryBlock instances are 36 bytes");
static_assert(offsetof(MemoryBlockObject, bytes) == 28 && offsetof(MemoryBlockObject, owned) == 32,
              "MemoryBlock field layout");

// Installs the finalizer that frees owned bytes; called when the built-in
// classes are registered.
void installMemoryBlockClass(ClassRecord* memoryBlockClass);

// A new block (count 1) over bytes it does not own, of unknown size; nil for
// a null address.
Object* newMemoryBlockOver(void* address);

// A new block (count 1) owning `size` (more than 0) zeroed bytes; nil when
// the memory cannot be had.
Object* newOwnedMemoryBlock(int32_t size);

}  // namespace quil
