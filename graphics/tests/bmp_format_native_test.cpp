// BMP files and packed bitmaps without GDI: every depth written and read back
// identical, the header sizes and layouts that exist read alike, and hostile
// bytes refused without reading outside them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/bmp_format.h"
#include "graphics/pixel_rules.h"
#include "runtime/base/byte_order.h"

namespace quil {
namespace {

// A small image whose every row differs, so that row order shows.
DibImage sampleImage(int32_t depth, int32_t width = 5, int32_t height = 3) {
  DibImage image;
  image.width = width;
  image.height = height;
  image.depth = depth;
  if (depth <= 8) {
    const uint32_t n = 1u << depth;
    // Tables have exactly 1 << depth distinct entries; depths above 8 get no table.
    for (uint32_t i = 0; i < n; ++i) image.colours.push_back(((i * 37u) << 8) | ((i * 11u) & 0xFF));
  }
  image.pixels.resize(size_t(image.rowBytes()) * size_t(height));
  // Each byte differs from the one before it, padding included, so any dropped, shifted or
  // reordered row or padding byte fails the comparison.
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = uint8_t(i * 7 + 3);
  return image;
}

void expectSame(const DibImage& a, const DibImage& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.depth, b.depth);
  EXPECT_EQ(a.colours, b.colours);
  EXPECT_EQ(a.pixels, b.pixels);
}

TEST(BmpFormat, EveryDepthIsWrittenAndReadBackIdentical) {
  for (int32_t depth : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(depth);
    const DibImage image = sampleImage(depth);
    const std::vector<uint8_t> file = bmpFile(image);
    DibImage back;
    ASSERT_TRUE(readBmp(file.data(), file.size(), &back));
    expectSame(image, back);
    // Writing what was read must reproduce the same bytes, so no header field may be lost or
    // recomputed differently.
    EXPECT_EQ(bmpFile(back), file);  // and written again byte for byte
  }
}

TEST(BmpFormat, HeaderFieldsOfTheWrittenFile) {
  // Three colours used of an 8-bit table: the table and the pixel offset
  // follow the colours really written, never a full 1024-byte table.
  DibImage image = sampleImage(8, 3, 2);
  image.colours = {0xFF0000, 0x00FF00, 0x0000FF};
  const std::vector<uint8_t> file = bmpFile(image);
  // Offset 2 is the file size and offset 10 the pixel offset: 14 + 40 + 12 = 66 for three 4-byte
  // table entries.
  EXPECT_EQ(readLE32(file.data() + 2), file.size());
  EXPECT_EQ(readLE32(file.data() + 10), 14u + 40u + 3u * 4u);
  EXPECT_EQ(readLE32(file.data() + 14 + 32), 3u);         // colours used
  EXPECT_EQ(int32_t(readLE32(file.data() + 14 + 8)), 2);  // positive: bottom row first
  // Each 3-byte row pads to 4 bytes, so two rows make 8. Pixels start at byte 66, and the first
  // row there is image row 1, which begins at pixels[4].
  EXPECT_EQ(readLE32(file.data() + 14 + 20), 4u * 2u);    // image size
  EXPECT_EQ(readLE32(file.data() + 14 + 24), 2834u);      // 72 dots per inch
  // The bottom row is stored first.
  EXPECT_EQ(file[14 + 40 + 12], image.pixels[4]);
}

TEST(BmpFormat, ThreeByTwoTwentyFourBitExportHasTwelveByteRows) {
  const DibImage image = sampleImage(24, 3, 2);
  const std::vector<uint8_t> packed = packedDib(image);
  // The 40 header bytes, no table at 24 bits, then two rows of 9 bytes each padded to 12.
  ASSERT_EQ(packed.size(), 40u + 24u);
  // Offset 20 of the header is the image size field.
  EXPECT_EQ(readLE32(packed.data() + 20), 24u);
  // The first stored row is image row 1, which begins at pixels + 12.
  EXPECT_EQ(0, std::memcmp(packed.data() + 40, image.pixels.data() + 12, 12));  // top row last
}

// A file with another header layout, built by hand.
std::vector<uint8_t> fileWithHeader(uint32_t headerSize, int32_t height, uint32_t compression,
                                    const DibImage& image, uint32_t gap = 0) {
  Bytes info;
  appendLE32(info, headerSize);
  // The core header has 16-bit width and height and no compression field. It writes image.height,
  // not the height argument, so a negative height reaches only the row order below.
  if (headerSize == 12) {
    appendLE16(info, uint16_t(image.width));
    appendLE16(info, uint16_t(image.height));
    appendLE16(info, 1);
    appendLE16(info, uint16_t(image.depth));
  } else {
    appendLE32(info, uint32_t(image.width));
    appendLE32(info, uint32_t(height));
    appendLE16(info, 1);
    appendLE16(info, uint16_t(image.depth));
    appendLE32(info, compression);
    for (int i = 0; i < 5; ++i) appendLE32(info, 0);
    const bool masksInHeader = headerSize >= 52;
    // The fields written so far total 40 bytes. So with a 40-byte header these masks lie past the
    // header, before the table and pixels, and with larger headers they fill slots inside it.
    if (compression == 3 && image.depth == 16) {
      for (uint32_t m : {0x7C00u, 0x3E0u, 0x1Fu}) appendLE32(info, m);
    } else if (compression == 3) {
      for (uint32_t m : {0xFF0000u, 0xFF00u, 0xFFu}) appendLE32(info, m);
    } else if (masksInHeader) {
      for (int i = 0; i < 3; ++i) appendLE32(info, 0);
    }
    while (info.size() < headerSize) info.push_back(0);
  }
  for (uint32_t c : image.colours) {
    info.push_back(uint8_t(c));
    info.push_back(uint8_t(c >> 8));
    info.push_back(uint8_t(c >> 16));
    // Table entries are 3 bytes after a core header and 4 bytes after every other header.
    if (headerSize != 12) info.push_back(0);
  }
  // Filler bytes between the table and the pixels, so only the pixel offset tells the reader where
  // the pixels begin.
  info.insert(info.end(), gap, 0xEE);
  const size_t row = size_t(image.rowBytes());
  for (int32_t y = 0; y < image.height; ++y) {
    // A negative height stores the top row first; otherwise rows are stored bottom row first.
    const int32_t from = height < 0 ? y : image.height - 1 - y;
    info.insert(info.end(), image.pixels.begin() + long(from * row),
                image.pixels.begin() + long((from + 1) * row));
  }
  Bytes file = {'B', 'M'};
  appendLE32(file, 0);  // a file size of 0, as some writers leave it
  appendLE32(file, 0);
  // info holds everything before the pixels plus the pixels themselves, so 14 plus its length
  // without the pixels is the pixel offset, gap included.
  appendLE32(file, uint32_t(14 + info.size() - image.pixels.size()));
  file.insert(file.end(), info.begin(), info.end());
  return file;
}

TEST(BmpFormat, HeaderSizesLayoutsAndPixelOffsetsThatExistReadAlike) {
  struct Case {
    const char* what;
    uint32_t headerSize;
    bool topDown;
    uint32_t compression;
    int32_t depth;
    uint32_t gap;
  };
  const Case cases[] = {
      {"core header", 12, false, 0, 8, 0},
      {"information header, top-down", 40, true, 0, 4, 0},
      {"version 4 header", 108, false, 0, 1, 0},
      {"version 5 header", 124, false, 0, 24, 0},
      {"bit fields after a 40-byte header", 40, false, 3, 16, 0},
      {"bit fields in a 56-byte header", 56, false, 3, 32, 0},
      {"pixels after a gap that the offset names", 40, false, 0, 24, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DibImage image = sampleImage(c.depth);
    if (c.depth == 32)
      for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 0;
    std::vector<uint8_t> file;
    if (c.compression == 3 && c.headerSize == 40) {
      // Masks between header and pixels.
      file = fileWithHeader(40, image.height, 3, image);
    } else {
      file = fileWithHeader(c.headerSize, c.topDown ? -image.height : image.height, c.compression,
                            image, c.gap);
    }
    DibImage back;
    ASSERT_TRUE(readBmp(file.data(), file.size(), &back));
    expectSame(image, back);
  }
}

TEST(BmpFormat, HostileBytesAreRefused) {
  // Each case patches one field of a valid 8-bit file. Offset 0 is the signature, 10 the pixel
  // offset, 14 the header size, 18 the width, 22 the height, 26 the planes, 28 the depth, 30 the
  // compression and 46 the colours used.
  const std::vector<uint8_t> good = bmpFile(sampleImage(8));
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    int width;  // bytes written: 1, 2 or 4
  };
  const Case cases[] = {
      {"not BM", 0, 'X', 1},
      {"pixel offset past the end", 10, 100000, 4},
      {"pixel offset inside the colour table", 10, 14 + 40 + 8, 4},
      {"unknown header size", 14, 44, 4},
      {"zero width", 18, 0, 4},
      {"negative width", 18, 0xFFFFFFF0u, 4},
      {"zero height", 22, 0, 4},
      {"the most negative height", 22, 0x80000000u, 4},
      {"two planes", 26, 2, 2},
      {"depth 2", 28, 2, 2},
      {"depth 0", 28, 0, 2},
      {"run-length compression", 30, 1, 4},
      {"more colours than the depth has", 46, 257, 4},
      {"a height whose pixels are not there", 22, 4000, 4},
      {"a width whose pixels overflow", 18, 0x7FFFFFFF, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bad = good;
    // The value is written little-endian over that many bytes.
    for (int i = 0; i < c.width; ++i) bad[c.at + size_t(i)] = uint8_t(c.value >> (8 * i));
    DibImage out;
    EXPECT_FALSE(readBmp(bad.data(), bad.size(), &out));
  }
  // Every truncation of a good file is refused.
  for (size_t n = 0; n < good.size(); ++n) {
    DibImage out;
    EXPECT_FALSE(readBmp(good.data(), n, &out)) << n;
  }
}

TEST(BmpFormat, PackedBitmapsReadWithPixelsAfterTheTable) {
  const DibImage image = sampleImage(4);
  const std::vector<uint8_t> packed = packedDib(image);
  DibImage back;
  ASSERT_TRUE(readPackedDib(packed.data(), packed.size(), &back));
  expectSame(image, back);
  // A single missing byte at the end is enough for the packed bitmap to be refused.
  EXPECT_FALSE(readPackedDib(packed.data(), packed.size() - 1, &back));
}

class TemporaryFolder : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six Xs in place, so pattern then names the new folder.
    char pattern[] = "/tmp/bmp_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // Only picture.bmp is ever created here, and rmdir succeeds only on an empty folder.
    std::remove((folder_ + "/picture.bmp").c_str());
    rmdir(folder_.c_str());
  }
  std::string folder_;
};

TEST_F(TemporaryFolder, FilesWrittenAndReadByPath) {
  const std::string path = folder_ + "/picture.bmp";
  const DibImage image = sampleImage(24);
  ASSERT_TRUE(writeBmpFile(path, image));
  DibImage back;
  ASSERT_TRUE(readBmpFile(path, &back));
  expectSame(image, back);
  // missing.bmp is never created and the folder named no does not exist, so both calls must fail.
  EXPECT_FALSE(readBmpFile(folder_ + "/missing.bmp", &back));
  EXPECT_FALSE(writeBmpFile(folder_ + "/no/such/folder.bmp", image));
}

TEST_F(TemporaryFolder, AFailedWriteLeavesNoPartialFile) {
  const std::string path = folder_ + "/picture.bmp";
  // A file-size limit below the file's size makes the write fail part way.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the process.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // 100 bytes is far below the file's size: a single 40-pixel row at 24 bits is already 120 bytes.
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = writeBmpFile(path, sampleImage(24, 40, 40));
  // The old limit and handler are restored before any expectation is checked, so later tests write
  // normally.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  // access returns nonzero when the path does not exist.
  EXPECT_NE(access(path.c_str(), F_OK), 0) << "the partial file is still there";
}

}  // namespace
}  // namespace quil
