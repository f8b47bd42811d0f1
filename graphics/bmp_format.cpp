#include "bmp_format.h"

#include <cstdio>
#include <cstring>

#include "runtime/base/byte_order.h"

namespace quil {

namespace {

constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionBitFields = 3;
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kPixelsPerMetre = 2834;  // 72 dots per inch

// The header sizes that exist: the old core header, the information header
// and its extensions (with masks, with alpha mask, versions 4 and 5).
bool knownHeaderSize(uint32_t size) {
  return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// Bit-field masks are accepted only where they say what plain RGB says:
// then the pixels need no conversion.
bool standardMasks(int32_t depth, uint32_t red, uint32_t green, uint32_t blue) {
  if (depth == 16) return red == 0x7C00 && green == 0x03E0 && blue == 0x001F;
  if (depth == 32) return red == 0xFF0000 && green == 0xFF00 && blue == 0xFF;
  return false;
}

// Parses the packed bitmap in [p, p + n). `pixelOffset` is where the pixels
// start relative to p, or -1 for straight after the colour table.
bool parsePacked(const uint8_t* p, size_t n, int64_t pixelOffset, DibImage* out) {
  if (n < 4) return false;
  const uint32_t headerSize = readLE32(p);
  if (!knownHeaderSize(headerSize) || n < headerSize) return false;
  int64_t width, height;
  uint32_t planes, bits, compression = kCompressionNone, colourCount = 0;
  size_t entrySize = 4;
  if (headerSize == 12) {
    width = readLE16(p + 4);
    height = readLE16(p + 6);
    planes = readLE16(p + 8);
    bits = readLE16(p + 10);
    entrySize = 3;
  } else {
    width = int32_t(readLE32(p + 4));
    height = int32_t(readLE32(p + 8));
    planes = readLE16(p + 12);
    bits = readLE16(p + 14);
    compression = readLE32(p + 16);
    colourCount = readLE32(p + 32);
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (planes != 1 || !isSupportedDepth(int32_t(bits)) || width <= 0 || height <= 0 ||
      width > INT32_MAX || height > INT32_MAX)
    return false;

  size_t tableStart = headerSize;
  if (compression == kCompressionBitFields) {
    size_t masksAt = 40;
    if (headerSize == 40) tableStart += 12;  // the masks follow the header
    if (n < masksAt + 12) return false;
    if (!standardMasks(int32_t(bits), readLE32(p + masksAt), readLE32(p + masksAt + 4),
                       readLE32(p + masksAt + 8)))
      return false;
  } else if (compression != kCompressionNone) {
    return false;  // run-length and embedded formats are not read
  }

  size_t tableEntries;
  if (bits <= 8) {
    const uint32_t full = 1u << bits;
    if (colourCount > full) return false;
    tableEntries = colourCount ? colourCount : full;
  } else {
    if (colourCount > 256) return false;  // an optional table to skip
    tableEntries = colourCount;
  }
  const size_t tableEnd = tableStart + tableEntries * entrySize;
  if (tableEnd > n) return false;

  const int64_t byteCount = imageByteCount(int32_t(width), int32_t(height), int32_t(bits));
  if (byteCount < 0) return false;
  const int64_t pixelStart = pixelOffset < 0 ? int64_t(tableEnd) : pixelOffset;
  if (pixelStart < int64_t(tableEnd) || pixelStart + byteCount > int64_t(n)) return false;

  out->width = int32_t(width);
  out->height = int32_t(height);
  out->depth = int32_t(bits);
  out->colours.clear();
  if (bits <= 8) {
    for (size_t i = 0; i < tableEntries; ++i) {
      const uint8_t* e = p + tableStart + i * entrySize;
      out->colours.push_back(uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0]);
    }
  }
  const size_t row = size_t(out->rowBytes());
  out->pixels.resize(size_t(byteCount));
  const uint8_t* pixels = p + pixelStart;
  for (size_t y = 0; y < size_t(height); ++y) {
    const size_t from = topDown ? y : size_t(height) - 1 - y;
    std::memcpy(out->pixels.data() + y * row, pixels + from * row, row);
  }
  return true;
}

}  // namespace

bool readBmp(const uint8_t* data, size_t size, DibImage* out) {
  // The file-size field is not trusted (writers leave it 0 or wrong); every
  // check below is made against the real length instead.
  if (size < kFileHeaderSize || data[0] != 'B' || data[1] != 'M') return false;
  const int64_t offset = readLE32(data + 10);
  if (offset < int64_t(kFileHeaderSize)) return false;
  return parsePacked(data + kFileHeaderSize, size - kFileHeaderSize,
                     offset - int64_t(kFileHeaderSize), out);
}

bool readPackedDib(const uint8_t* data, size_t size, DibImage* out) {
  return parsePacked(data, size, -1, out);
}

std::vector<uint8_t> packedDib(const DibImage& image) {
  std::vector<uint32_t> colours = image.colours;
  if (image.depth > 8) {
    colours.clear();
  } else if (colours.empty()) {
    // An indexed image needs its table: a grey ramp stands in for none.
    const uint32_t n = 1u << image.depth;
    for (uint32_t i = 0; i < n; ++i) colours.push_back((i * 255 / (n - 1)) * 0x010101u);
  }
  const uint32_t row = uint32_t(image.rowBytes());
  Bytes out;
  out.reserve(kInfoHeaderSize + colours.size() * 4 + image.pixels.size());
  appendLE32(out, kInfoHeaderSize);
  appendLE32(out, uint32_t(image.width));
  appendLE32(out, uint32_t(image.height));
  appendLE16(out, 1);
  appendLE16(out, uint16_t(image.depth));
  appendLE32(out, kCompressionNone);
  appendLE32(out, row * uint32_t(image.height));
  appendLE32(out, kPixelsPerMetre);
  appendLE32(out, kPixelsPerMetre);
  appendLE32(out, uint32_t(colours.size()));
  appendLE32(out, 0);
  for (uint32_t c : colours) appendLE32(out, c & 0xFFFFFF);  // blue, green, red, 0
  for (int32_t y = image.height - 1; y >= 0; --y) {
    const uint8_t* r = image.pixels.data() + size_t(y) * row;
    out.insert(out.end(), r, r + row);
  }
  return out;
}

std::vector<uint8_t> bmpFile(const DibImage& image) {
  const std::vector<uint8_t> packed = packedDib(image);
  const uint32_t colours = readLE32(packed.data() + 32);
  Bytes out = {'B', 'M'};
  appendLE32(out, uint32_t(kFileHeaderSize + packed.size()));
  appendLE32(out, 0);  // two reserved 16-bit words
  appendLE32(out, uint32_t(kFileHeaderSize + kInfoHeaderSize + colours * 4));
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

bool readBmpFile(const std::string& path, DibImage* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t got;
  bool tooLarge = false;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (int64_t(bytes.size()) > kMaxImageBytes + (int64_t(1) << 16)) {
      tooLarge = true;
      break;
    }
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return !failed && !tooLarge && readBmp(bytes.data(), bytes.size(), out);
}

bool writeBmpFile(const std::string& path, const DibImage& image) {
  const std::vector<uint8_t> bytes = bmpFile(image);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace quil
