// CRC-32 (the common reflected polynomial 0xEDB88320), used to tell a
// complete journal from a torn or damaged one.
#pragma once
#include <cstddef>
#include <cstdint>

namespace quil::db {

// Continues `crc` (0 to start) over `size` bytes.
uint32_t crc32(uint32_t crc, const void* data, size_t size);

}  // namespace quil::db
