// Any bytes as a packed bitmap from another program (a CF_DIB block): the
// reader either refuses them or gives an image that the block really holds.
// An accepted image has a supported depth, a positive size, a pixel buffer
// of exactly its rows, a colour table no larger than its depth allows, and
// its header, masks, table and pixels together fit inside the block; written
// back as a packed bitmap it reads the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "graphics/bmp_format.h"
#include "runtime/base/byte_order.h"

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

// The bytes the image needs from the block, by the layout its header names.
size_t bytesUsed(const uint8_t* data, const quil::DibImage& image) {
  const uint32_t headerSize = quil::readLE32(data);
  const bool core = headerSize == 12;
  const bool masksFollow = headerSize == 40 && quil::readLE32(data + 16) == 3;
  return size_t(headerSize) + (masksFollow ? 12 : 0) + image.colours.size() * (core ? 3 : 4) +
         image.pixels.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quil::DibImage image;
  if (!quil::readPackedDib(data, size, &image)) return 0;
  require(quil::isSupportedDepth(image.depth));
  require(image.width > 0 && image.height > 0);
  require(int64_t(image.pixels.size()) == int64_t(image.rowBytes()) * image.height);
  require(int64_t(image.pixels.size()) <= quil::kMaxImageBytes);
  if (image.depth <= 8)
    require(!image.colours.empty() && image.colours.size() <= (size_t(1) << image.depth));
  else
    require(image.colours.empty());
  require(bytesUsed(data, image) <= size);

  const std::vector<uint8_t> packed = quil::packedDib(image);
  quil::DibImage back;
  require(quil::readPackedDib(packed.data(), packed.size(), &back));
  require(back.width == image.width && back.height == image.height && back.depth == image.depth);
  require(back.colours == image.colours && back.pixels == image.pixels);
  return 0;
}
