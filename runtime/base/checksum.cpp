/*
 * Computes CRC-32 one byte at a time through a 256-entry table that is built at compile time from
 * the reflected polynomial.
 */
#include "checksum.h"

namespace quil::db {
namespace {

struct Table {
  uint32_t entry[256];
  constexpr Table() : entry() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
      entry[i] = c;
    }
  }
};

constexpr Table kTable;

}  // namespace

uint32_t crc32(uint32_t crc, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  // Inverting on the way in and on the way out lets a returned value be passed back in to continue
  // over more bytes.
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = kTable.entry[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

}  // namespace quil::db
