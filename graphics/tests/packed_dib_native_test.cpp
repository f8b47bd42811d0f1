// Packed bitmaps as other programs hand them over (the clipboard's CF_DIB
// blocks), natively under the sanitizers: every case gives the reader a
// block of exactly the stated length, so a read past its end is reported by
// AddressSanitizer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/bmp_format.h"
#include "runtime/base/byte_order.h"

namespace quil {
namespace {

using Bytes = std::vector<uint8_t>;

// A 40-byte-header bitmap with `colours` table entries and room for its
// pixels; `extra` adds or (negative) removes bytes at the end.
struct Dib {
  int32_t width = 3, height = 2;
  uint16_t planes = 1, bits = 24;
  uint32_t compression = 0, coloursUsed = 0, headerSize = 40;
  int64_t colours = -1;  // table entries present; -1: what the header implies
  int extra = 0;
  bool headerOnly = false;  // for sizes no test could allocate

  Bytes build() const {
    Bytes b(headerSize, 0);
    writeLE32(b.data(), headerSize);
    writeLE32(b.data() + 4, uint32_t(width));
    writeLE32(b.data() + 8, uint32_t(height));
    writeLE16(b.data() + 12, planes);
    writeLE16(b.data() + 14, bits);
    writeLE32(b.data() + 16, compression);
    writeLE32(b.data() + 32, coloursUsed);
    if (headerOnly) return b;
    int64_t entries = colours;
    if (entries < 0) entries = bits <= 8 ? (coloursUsed ? coloursUsed : 1u << bits) : coloursUsed;
    size_t masks = compression == 3 && headerSize == 40 ? 12 : 0;
    int64_t rowBytes = ((int64_t(width) * bits + 31) / 32) * 4;
    int64_t rows = height < 0 ? -int64_t(height) : height;
    int64_t n = int64_t(b.size()) + masks + entries * 4 + rowBytes * rows + extra;
    b.resize(size_t(n > 0 ? n : 0), 0x5A);
    // Bit masks the reader takes: red, green and blue fields side by side.
    if (masks && b.size() >= headerSize + masks) {
      const bool wide = bits == 32;
      writeLE32(b.data() + headerSize, wide ? 0xFF0000 : 0x7C00);
      writeLE32(b.data() + headerSize + 4, wide ? 0x00FF00 : 0x03E0);
      writeLE32(b.data() + headerSize + 8, wide ? 0x0000FF : 0x001F);
    }
    return b;
  }
};

bool accepted(const Bytes& b) {
  // A copy of exactly the block's length, so that AddressSanitizer sees any
  // read past it.
  std::unique_ptr<uint8_t[]> block(new uint8_t[b.size() ? b.size() : 1]);
  if (!b.empty()) std::memcpy(block.get(), b.data(), b.size());
  DibImage image;
  return readPackedDib(block.get(), b.size(), &image);
}

TEST(PackedDibRead, AcceptsWellFormedBitmaps) {
  struct Case {
    const char* name;
    Dib dib;
  };
  const Case cases[] = {
      {"24-bit", Dib{}},
      {"top-down rows",
       [] {
         Dib d;
         d.height = -2;
         return d;
       }()},
      {"1-bit with a full table",
       [] {
         Dib d;
         d.bits = 1;
         return d;
       }()},
      {"8-bit with 3 colours used",
       [] {
         Dib d;
         d.bits = 8;
         d.coloursUsed = 3;
         return d;
       }()},
      {"16-bit bit masks",
       [] {
         Dib d;
         d.bits = 16;
         d.compression = 3;
         return d;
       }()},
      {"32-bit",
       [] {
         Dib d;
         d.bits = 32;
         return d;
       }()},
      {"v5 header",
       [] {
         Dib d;
         d.headerSize = 124;
         return d;
       }()},
      {"spare bytes after the pixels",
       [] {
         Dib d;
         d.extra = 100;
         return d;
       }()},
  };
  for (const Case& c : cases) EXPECT_TRUE(accepted(c.dib.build())) << c.name;
}

TEST(PackedDibRead, RefusesHostileBitmaps) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  auto dib = [](auto change) {
    Dib d;
    change(d);
    return d.build();
  };
  Bytes headerLongerThanBlock = Dib{}.build();
  headerLongerThanBlock.resize(30);
  const Case cases[] = {
      {"empty block", {}},
      {"three bytes", {40, 0, 0}},
      {"header cut short", headerLongerThanBlock},
      {"unknown header size", dib([](Dib& d) { d.headerSize = 44; })},
      {"zero width", dib([](Dib& d) { d.width = 0; })},
      {"negative width", dib([](Dib& d) { d.width = -3; })},
      {"zero height", dib([](Dib& d) { d.height = 0; })},
      {"two planes", dib([](Dib& d) { d.planes = 2; })},
      {"bit count 7", dib([](Dib& d) { d.bits = 7; })},
      {"bit count 0", dib([](Dib& d) { d.bits = 0; })},
      {"run-length compressed", dib([](Dib& d) {
         d.bits = 8;
         d.compression = 1;
       })},
      {"bit masks at 24 bits", dib([](Dib& d) { d.compression = 3; })},
      {"table larger than the depth", dib([](Dib& d) {
         d.bits = 4;
         d.coloursUsed = 17;
       })},
      {"huge table at 24 bits", dib([](Dib& d) {
         d.coloursUsed = 0x40000000;
         d.colours = 0;
       })},
      {"one pixel byte missing", dib([](Dib& d) { d.extra = -1; })},
      {"colour table missing", dib([](Dib& d) {
         d.bits = 8;
         d.colours = 0;
       })},
      {"bit masks missing", dib([](Dib& d) {
         d.bits = 32;
         d.compression = 3;
         d.extra = -12;
       })},
      {"rows beyond 32 bits", dib([](Dib& d) {
         d.width = 0x7FFFFFFF;
         d.height = 0x7FFFFFFF;
         d.headerOnly = true;
       })},
      {"most negative height", dib([](Dib& d) {
         d.height = INT32_MIN;
         d.width = 1;
         d.headerOnly = true;
       })},
  };
  for (const Case& c : cases) EXPECT_FALSE(accepted(c.bytes)) << c.name;
}

}  // namespace
}  // namespace quil
