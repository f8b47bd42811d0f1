// Reading and writing values inside memory blocks, in the machine's
// little-endian byte order. A block that knows its size checks that every
// byte of the value lies inside it and raises OutOfBoundsException otherwise,
// writing nothing.
#include <cstring>

#include "memory_block.h"
#include "runtime/core/object_model.h"
#include "runtime/core/entry_points.h"

namespace quil {

namespace {

constexpr int32_t kPStringMaxLength = 255;  // what its length byte can say

// Where `width` bytes at `offset` lie, or null once the exception has been
// raised. The comparison is arranged so that no sum can overflow.
uint8_t* locate(Object* block, int32_t offset, uint32_t width) {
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

template <class T>
T load(Object* block, int32_t offset) {
  T value{};
  if (const uint8_t* p = locate(block, offset, sizeof(T))) std::memcpy(&value, p, sizeof(T));
  return value;
}

template <class T>
void store(Object* block, int32_t offset, T value) {
  if (uint8_t* p = locate(block, offset, sizeof(T))) std::memcpy(p, &value, sizeof(T));
}

// Writes the first `n` bytes of the string with a length byte before them or
// a 0 after them: all of it, or nothing when it does not fit.
void storeString(Object* block, int32_t offset, String* s, uint32_t n, bool lengthByte) {
  uint8_t* p = locate(block, offset, n + 1);  // the length byte before, or the 0 after
  if (!p) return;
  lockString(s);
  uint8_t* text = lengthByte ? p + 1 : p;
  if (n) std::memcpy(text, s->buffer + 1, n);
  if (lengthByte) p[0] = uint8_t(n);
  else p[n] = 0;
  unlockString(s);
}

}  // namespace

}  // namespace quil

using namespace quil;

extern "C" {

int32_t __cdecl memoryGetLong(Object* b, int32_t offset) { return load<int32_t>(b, offset); }
int32_t __cdecl memoryGetShort(Object* b, int32_t offset) { return load<int16_t>(b, offset); }
int32_t __cdecl memoryGetUShort(Object* b, int32_t offset) { return load<uint16_t>(b, offset); }
int32_t __cdecl memoryGetByte(Object* b, int32_t offset) { return load<uint8_t>(b, offset); }
double __cdecl memoryGetSingle(Object* b, int32_t offset) { return load<float>(b, offset); }

void __cdecl memorySetLong(Object* b, int32_t offset, int32_t v) { store<int32_t>(b, offset, v); }
void __cdecl memorySetShort(Object* b, int32_t offset, int32_t v) { store<int16_t>(b, offset, int16_t(v)); }
void __cdecl memorySetByte(Object* b, int32_t offset, int32_t v) { store<uint8_t>(b, offset, uint8_t(v)); }
void __cdecl memorySetSingle(Object* b, int32_t offset, double v) { store<float>(b, offset, float(v)); }

Object* __cdecl memoryGetPtr(Object* b, int32_t offset) {
  return newMemoryBlockOver(reinterpret_cast<void*>(load<uintptr_t>(b, offset)));
}

void __cdecl memorySetPtr(Object* b, int32_t offset, Object* target) {
  const auto* t = reinterpret_cast<MemoryBlockObject*>(target);
  store<uintptr_t>(b, offset, t ? uintptr_t(t->bytes) : 0);
}

String* __cdecl memoryGetPString(Object* b, int32_t offset) {
  const uint8_t* p = locate(b, offset, 1);
  if (!p || !locate(b, offset, 1u + p[0])) return nullptr;
  return newString(reinterpret_cast<const char*>(p + 1), p[0]);
}

// Strings longer than 255 bytes are cut to 255, the most a length byte can
// describe.
void __cdecl memorySetPString(Object* b, int32_t offset, String* s) {
  const int32_t n = stringLength(s) > kPStringMaxLength ? kPStringMaxLength : stringLength(s);
  storeString(b, offset, s, uint32_t(n), /*lengthByte=*/true);
}

// Stops at a 0 byte or at the end of a block of known size, whichever comes
// first.
String* __cdecl memoryGetCString(Object* b, int32_t offset) {
  const uint8_t* p = locate(b, offset, 1);
  if (!p) return nullptr;
  const int32_t size = reinterpret_cast<MemoryBlockObject*>(b)->size;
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

void __cdecl memorySetCString(Object* b, int32_t offset, String* s) {
  storeString(b, offset, s, uint32_t(stringLength(s)), /*lengthByte=*/false);
}

}  // extern "C"
