// Reading and writing values inside memory blocks, in the machine's
// little-endian byte order. A block that knows its size checks that every
// byte of the value lies inside it and raises OutOfBoundsException
// otherwise, writing nothing; a nil block raises NilObjectException. A read
// that raises gives 0, or nil for strings and blocks.
#pragma once
#include <cstdint>
#include <cstring>

#include "runtime/core/class_record.h"

namespace quil {

// Where `width` bytes at `offset` lie, or null once the exception has been
// raised.
uint8_t* locateInBlock(Object* block, int32_t offset, uint32_t width);

template <class T>
T loadFromBlock(Object* block, int32_t offset) {
  T value{};
  if (const uint8_t* p = locateInBlock(block, offset, sizeof(T))) std::memcpy(&value, p, sizeof(T));
  return value;
}

template <class T>
void storeInBlock(Object* block, int32_t offset, T value) {
  if (uint8_t* p = locateInBlock(block, offset, sizeof(T))) std::memcpy(p, &value, sizeof(T));
}

// A new block over the address stored at `offset`; nil for a null address.
Object* loadBlockPointer(Object* block, int32_t offset);
// Stores the address of `target`'s bytes (null for nil).
void storeBlockPointer(Object* block, int32_t offset, Object* target);

// A string after its length byte. Writing cuts a string longer than 255
// bytes to 255, the most a length byte can describe.
StringRecord* loadPString(Object* block, int32_t offset);
void storePString(Object* block, int32_t offset, StringRecord* s);

// A string up to a 0 byte, or to the end of a block of known size, whichever
// comes first. Writing puts the 0 after the string.
StringRecord* loadCString(Object* block, int32_t offset);
void storeCString(Object* block, int32_t offset, StringRecord* s);

}  // namespace quil
