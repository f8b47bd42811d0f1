/*
 * Creates reference-counted string records and frees them when the count reaches zero; records
 * inside the data image are never counted or freed.
 */
#include "string_record.h"

#include <cstring>

#include "runtime/startup/block_allocator.h"
#include "runtime/startup/process_state.h"

namespace quil {

bool isInDataImage(const void* p) {
  const auto* b = static_cast<const uint8_t*>(p);
  // With no data image (dataBase null), no address counts as inside one.
  return gProcess.dataBase && b >= gProcess.dataBase && b < gProcess.dataBase + gProcess.dataLength;
}

StringRecord* newString(const char* bytes, int32_t n) {
  if (n <= 0) return nullptr;
  auto* s = static_cast<StringRecord*>(allocateBlock(sizeof(StringRecord)));
  // Only the buffer allocation may fail; if it does, the record is released again and the result
  // is null.
  auto* buffer = static_cast<uint8_t*>(allocateBlock(uint32_t(n) + 2, /*mayFail=*/true));
  if (!buffer) {
    releaseBlock(s, sizeof(StringRecord));
    return nullptr;
  }
  // The length byte saturates: for n = 300 it holds 255, and the true length is kept in length.
  buffer[0] = uint8_t(n >= 255 ? 255 : n);
  if (bytes) std::memcpy(buffer + 1, bytes, size_t(n));
  buffer[n + 1] = 0;
  *s = StringRecord{1, buffer, n + 2, n};
  return s;
}

StringRecord* newString(const char* text) { return newString(text, int32_t(std::strlen(text))); }

void lockString(StringRecord* s) {
  if (s && !isInDataImage(s)) ++s->refCount;
}

void unlockString(StringRecord* s) {
  if (!s || isInDataImage(s)) return;  // constants of the image live for ever
  if (--s->refCount == 0) {
    releaseBlock(s->buffer, uint32_t(s->bufferSize));
    releaseBlock(s, sizeof(StringRecord));
  }
}

}  // namespace quil
