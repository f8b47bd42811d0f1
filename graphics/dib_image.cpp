#include "dib_image.h"

namespace quil {

int64_t imageByteCount(int32_t width, int32_t height, int32_t depth) {
  if (width <= 0 || height <= 0 || depth <= 0) return -1;
  const int64_t bytes = int64_t(DibImage::rowBytesFor(width, depth)) * height;
  // rowBytesFor itself stays exact: width * depth is at most 2^36.
  if (int64_t(width) * depth > kMaxImageBytes * 8 || bytes > kMaxImageBytes) return -1;
  return bytes;
}

bool isSupportedDepth(int32_t depth) {
  return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

}  // namespace quil
