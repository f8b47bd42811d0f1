/*
 * Measures a foreign clipboard text up to its first NUL without reading past its block.
 */
#include "clipboard_bytes.h"

#include <cstring>

namespace quil {

size_t boundedTextLength(const uint8_t* data, size_t size) {
  if (!data) return 0;
  const void* nul = std::memchr(data, 0, size);
  return nul ? size_t(static_cast<const uint8_t*>(nul) - data) : size;
}

}  // namespace quil
