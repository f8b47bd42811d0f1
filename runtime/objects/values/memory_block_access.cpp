// Reading and writing values inside memory blocks: the bounds check, and
// the strings and addresses a block may hold.
#include "memory_block_access.h"

#include <cstring>

#include "memory_block.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"

namespace quil {

namespace {

constexpr int32_t kPStringMaxLength = 255;  // what its length byte can say

// Writes the first `n` bytes of the string with a length byte before them or
// a 0 after them: all of it, or nothing when it does not fit.
void storeString(Object* block, int32_t offset, StringRecord* s, uint32_t n, bool lengthByte) {
  uint8_t* p = locateInBlock(block, offset, n + 1);  // the length byte before, or the 0 after
  if (!p) return;
  lockString(s);
  uint8_t* text = lengthByte ? p + 1 : p;
  if (n) std::memcpy(text, s->buffer + 1, n);
  if (lengthByte)
    p[0] = uint8_t(n);
  else
    p[n] = 0;
  unlockString(s);
}

}  // namespace

// The comparison is arranged so that no sum can overflow.
uint8_t* locateInBlock(Object* block, int32_t offset, uint32_t width) {
  if (!block) {
    raiseNewException("NilObjectException");
    return nullptr;
  }
  auto* b = reinterpret_cast<MemoryBlockObject*>(block);
  if (b->size != 0) {
    const uint32_t size = uint32_t(b->size);
    if (offset < 0 || width > size || uint32_t(offset) > size - width) {
      raiseNewException("OutOfBoundsException");
      return nullptr;
    }
  }
  return b->bytes + offset;
}

Object* loadBlockPointer(Object* block, int32_t offset) {
  return newMemoryBlockOver(reinterpret_cast<void*>(loadFromBlock<uintptr_t>(block, offset)));
}

void storeBlockPointer(Object* block, int32_t offset, Object* target) {
  const auto* t = reinterpret_cast<MemoryBlockObject*>(target);
  storeInBlock<uintptr_t>(block, offset, t ? uintptr_t(t->bytes) : 0);
}

StringRecord* loadPString(Object* block, int32_t offset) {
  const uint8_t* p = locateInBlock(block, offset, 1);
  if (!p || !locateInBlock(block, offset, 1u + p[0])) return nullptr;
  return newString(reinterpret_cast<const char*>(p + 1), p[0]);
}

void storePString(Object* block, int32_t offset, StringRecord* s) {
  const int32_t n = stringLength(s) > kPStringMaxLength ? kPStringMaxLength : stringLength(s);
  storeString(block, offset, s, uint32_t(n), /*lengthByte=*/true);
}

StringRecord* loadCString(Object* block, int32_t offset) {
  const uint8_t* p = locateInBlock(block, offset, 1);
  if (!p) return nullptr;
  const int32_t size = reinterpret_cast<MemoryBlockObject*>(block)->size;
  size_t n;
  if (size != 0) {
    const size_t readable = size_t(size - offset);
    const void* zero = std::memchr(p, 0, readable);
    n = zero ? size_t(static_cast<const uint8_t*>(zero) - p) : readable;
  } else {
    n = std::strlen(reinterpret_cast<const char*>(p));
  }
  return newString(reinterpret_cast<const char*>(p), int32_t(n));
}

void storeCString(Object* block, int32_t offset, StringRecord* s) {
  storeString(block, offset, s, uint32_t(stringLength(s)), /*lengthByte=*/false);
}

}  // namespace quil
