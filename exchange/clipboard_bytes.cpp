#include "clipboard_bytes.h"

#include <cstring>

#include "runtime/base/byte_order.h"

namespace quil {

namespace {

// The picture layer refuses larger pixel buffers; refusing them here keeps
// the arithmetic below inside 64 bits whatever the header says.
constexpr int64_t kMaxPixelBytes = int64_t(1) << 28;

constexpr uint32_t kCoreHeaderSize = 12;  // 16-bit sizes, 3-byte colours
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;

bool knownHeaderSize(uint32_t n) {
  return n == kCoreHeaderSize || n == kInfoHeaderSize || n == 52 || n == 56 || n == 108 || n == 124;
}

bool knownBitCount(uint32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

size_t boundedTextLength(const uint8_t* data, size_t size) {
  if (!data) return 0;
  const void* nul = std::memchr(data, 0, size);
  return nul ? size_t(static_cast<const uint8_t*>(nul) - data) : size;
}

bool isAcceptablePackedDib(const uint8_t* data, size_t size) {
  if (!data || size < 4) return false;
  const uint32_t headerSize = readLE32(data);
  if (!knownHeaderSize(headerSize) || headerSize > size) return false;

  int64_t width, height;
  uint32_t planes, bits, compression = kRgb, coloursUsed = 0;
  int64_t colourEntryBytes = 4, maskBytes = 0;
  if (headerSize == kCoreHeaderSize) {
    width = readLE16(data + 4);
    height = readLE16(data + 6);
    planes = readLE16(data + 8);
    bits = readLE16(data + 10);
    colourEntryBytes = 3;
  } else {
    width = int32_t(readLE32(data + 4));
    height = int32_t(readLE32(data + 8));
    planes = readLE16(data + 12);
    bits = readLE16(data + 14);
    compression = readLE32(data + 16);
    coloursUsed = readLE32(data + 32);
    // Only the 40-byte header keeps its bit masks outside itself.
    if (compression == kBitFields && headerSize == kInfoHeaderSize) maskBytes = 12;
  }
  if (width <= 0 || height == 0 || planes != 1 || !knownBitCount(bits)) return false;
  if (compression != kRgb && !(compression == kBitFields && (bits == 16 || bits == 32)))
    return false;
  const int64_t rows = height < 0 ? -height : height;

  int64_t colours = 0;
  if (bits <= 8) {
    const uint32_t limit = 1u << bits;
    if (coloursUsed > limit) return false;
    colours = coloursUsed ? coloursUsed : limit;
  } else {
    // Deeper bitmaps may carry an optimisation palette; a huge one is a lie.
    if (coloursUsed > 256) return false;
    colours = coloursUsed;
  }

  const int64_t rowBytes = ((width * bits + 31) / 32) * 4;
  if (rowBytes > kMaxPixelBytes || rows > kMaxPixelBytes / rowBytes) return false;
  const int64_t total =
      int64_t(headerSize) + maskBytes + colours * colourEntryBytes + rowBytes * rows;
  return total <= int64_t(size);
}

}  // namespace quil
