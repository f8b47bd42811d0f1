// A device-independent image as the picture layer keeps it apart from GDI:
// size, depth, colour table and pixel rows top row first, each row padded
// to a multiple of four bytes (the layout of a top-down DIB section).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quil {

struct DibImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;              // bits per pixel: 1, 4, 8, 16, 24 or 32
  std::vector<uint32_t> colours;  // colour table as 0x00RRGGBB; only depths up to 8
  std::vector<uint8_t> pixels;    // rowBytes() * height bytes, top row first

  int32_t rowBytes() const { return rowBytesFor(width, depth); }
  static int32_t rowBytesFor(int32_t width, int32_t depth) {
    return int32_t(((int64_t(width) * depth + 31) / 32) * 4);
  }
};

// The largest pixel buffer the picture layer makes or accepts: keeps every
// size computation inside 32 bits and a hostile header from asking for
// gigabytes.
constexpr int64_t kMaxImageBytes = int64_t(1) << 28;

// The byte count of a width x height image of that depth, or -1 when the
// size is 0 or less or the count would pass kMaxImageBytes.
int64_t imageByteCount(int32_t width, int32_t height, int32_t depth);

bool isSupportedDepth(int32_t depth);

}  // namespace quil
