/*
 * Copies from a memory block, each read limited by the count, the piece size and the bytes left.
 */
#include "byte_source.h"

#include <algorithm>
#include <cstring>

namespace quil {

size_t MemorySource::read(uint8_t* into, size_t count) {
  const size_t n = std::min({count, piece_, size_ - position_});
  if (n) std::memcpy(into, bytes_ + position_, n);
  position_ += n;
  return n;
}

}  // namespace quil
