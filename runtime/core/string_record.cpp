#include "string_record.h"

#include <cstring>

#include "block_allocator.h"
#include "failed_assertion.h"
#include "process_state.h"
#include "runtime/base/short_copy.h"

namespace quil {

// Counted by the allocator beside the blocks, per thread: no locked
// instruction for each string made and freed.
int32_t liveStringCount() { return blockAllocatorTally(BlockTally::kLiveStrings); }

bool isInDataImage(const void* p) {
  const auto* b = static_cast<const uint8_t*>(p);
  return gProcess.dataBase && b >= gProcess.dataBase && b < gProcess.dataBase + gProcess.dataLength;
}

// A string made here is one block: the record, its buffer right behind it.
// That halves the allocator's work for every string, which is most of what
// making a string costs. A small one is taken as a record alone would be
// (running out ends the process); a large one may fail, as a buffer may, and
// then gives null. Most strings are made here, most of them a few bytes
// long: the block's common path and the copy of those are inline.
StringRecord* newString(const char* bytes, int32_t n) {
  if (n <= 0 || n > kMaxStringLength) return nullptr;
  const int32_t size = n + 2;
  const uint32_t blockSize = uint32_t(sizeof(StringRecord)) + uint32_t(size);
  auto* s = static_cast<StringRecord*>(
      allocateCountedBlock(blockSize, BlockTally::kLiveStrings, blockSize > kSmallBlockLimit));
  if (!s) return nullptr;
  auto* buffer = reinterpret_cast<uint8_t*>(s + 1);
  buffer[0] = uint8_t(n >= 255 ? 255 : n);
  if (bytes) copyBytes(buffer + 1, bytes, size_t(n));
  buffer[n + 1] = 0;
  *s = StringRecord{1, buffer, size, n};
  return s;
}

StringRecord* newBlankString(int64_t n) {
  return n <= 0 || n > kMaxStringLength ? nullptr : newString(nullptr, int32_t(n));
}

StringRecord* newString(const char* text) { return newString(text, int32_t(std::strlen(text))); }

void lockString(StringRecord* s) {
  if (!s || isInDataImage(s)) return;  // constants of the image live for ever
  if (s->refCount == 0) reportFailedAssertion(AssertionSite::StringLockedWithoutReference);
  ++s->refCount;
}

void unlockString(StringRecord* s) {
  if (!s || isInDataImage(s)) return;
  if (s->refCount == 0) reportFailedAssertion(AssertionSite::StringUnlockedWithoutReference);
  if (--s->refCount == 0) {
    if (s->buffer == reinterpret_cast<uint8_t*>(s + 1)) {  // made by newBlankString
      releaseCountedBlock(s, uint32_t(sizeof(StringRecord)) + uint32_t(s->bufferSize),
                          BlockTally::kLiveStrings);
    } else {  // a record with a buffer of its own
      releaseBlock(s->buffer, uint32_t(s->bufferSize));
      releaseBlock(s, sizeof(StringRecord));
    }
  }
}

}  // namespace quil
