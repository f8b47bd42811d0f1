// Any bytes as a BMP file or a packed bitmap: the readers either refuse them
// or give an image whose buffer matches its size, and that image writes and
// reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "graphics/bmp_format.h"
#include "graphics/pixel_rules.h"

namespace {
void checkImage(const quil::DibImage& image) {
  if (image.pixels.size() != size_t(image.rowBytes()) * size_t(image.height)) std::abort();
  const std::vector<uint8_t> file = quil::bmpFile(image);
  quil::DibImage back;
  if (!quil::readBmp(file.data(), file.size(), &back) || back.pixels != image.pixels) std::abort();
  if (image.width * int64_t(image.height) <= 4096) quil::makeTransparencyBitmaps(image);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quil::DibImage image;
  if (quil::readBmp(data, size, &image)) checkImage(image);
  if (quil::readPackedDib(data, size, &image)) checkImage(image);
  return 0;
}
