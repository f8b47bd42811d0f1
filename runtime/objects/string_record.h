// The language's String: a reference-counted byte string. The empty string
// is the null reference; no record of length 0 exists. The buffer holds a
// length byte, the bytes and a terminating 0, so it serves both as a
// length-prefixed and as a C string.
//
// String constants of an application lie inside its data image with the same
// layout (record, then buffer) and are never freed, whatever their count.
#pragma once
#include <cstdint>

namespace quil {

struct StringRecord {
  int32_t refCount;
  uint8_t* buffer;     // [length byte][bytes...][0]
  int32_t bufferSize;  // length + 2
  int32_t length;      // >= 1
};
static_assert(sizeof(StringRecord) == 16, "string records are 16 bytes");

// A new string of n bytes copied from `bytes` (left undefined when bytes is
// null); null for n <= 0.
StringRecord* newString(const char* bytes, int32_t n);
StringRecord* newString(const char* cText);

void lockString(StringRecord* s);
void unlockString(StringRecord* s);

inline int32_t stringLength(const StringRecord* s) { return s ? s->length : 0; }
// The bytes as a C string (cut short at an embedded 0); "" for null.
inline const char* cText(const StringRecord* s) {
  return s ? reinterpret_cast<const char*>(s->buffer + 1) : "";
}

// True when the address lies inside the application's data image.
bool isInDataImage(const void* p);

}  // namespace quil
