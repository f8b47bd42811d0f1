// Pictures under Wine: new pictures and their limits, RGBSurface, drawing
// pictures into one another (opaque, scaled, clamped to the picture,
// transparent also on a printer, blended by the mask), stored images of
// project items, and BMP files read and written through pictures.
#include <cstring>
#include <string>

#include "graphics/bmp_format.h"
#include "graphics/graphics_object.h"
#include "graphics_test_support.h"
#include "runtime/base/byte_order.h"

namespace quil {
namespace {

using testing::differingBytes;
using testing::GraphicsTest;
using testing::Obj;
using testing::Oracle;
using testing::pictureAt;
using testing::picturePixels;

class Pictures : public GraphicsTest {};

TEST_F(Pictures, NewPicturesAndTheSizesAndDepthsTheyRefuse) {
  struct Case {
    int32_t width, height, depth;
    // This is the depth the made picture is expected to report, which need not be the depth asked
    // for.
    int32_t madeDepth;  // 0: nil
  };
  // Depth 32 comes out as 24 and depth 2 as 4. A zero or negative size, depths 3 and 0, a 65536 x
  // 65536 picture and a 0x7FFFFFFF-wide 1-bit picture each give nil.
  const Case cases[] = {
      {10, 10, 32, 24}, {10, 10, 2, 4},        {3, 3, 1, 1},          {3, 3, 8, 8},
      {3, 3, 16, 16},   {0, 10, 24, 0},        {10, -1, 24, 0},       {10, 10, 3, 0},
      {10, 10, 0, 0},   {65536, 65536, 24, 0}, {0x7FFFFFFF, 2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                 std::to_string(c.depth));
    Object* p = newPicture(c.width, c.height, c.depth);
    if (!c.madeDepth) {
      EXPECT_EQ(p, nullptr);
      continue;
    }
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(asPicture(p)->image->depth(), c.madeDepth);
    EXPECT_EQ(pictureWidthGetter(p), c.width);
    EXPECT_EQ(pictureHeightGetter(p), c.height);
    // p is a raw pointer rather than an Obj, so the test unlocks it itself.
    unlockObject(p);
  }
  EXPECT_EQ(pictureWidthGetter(nullptr), 0);
}

TEST_F(Pictures, RgbSurfaceReadsAndWritesPixels) {
  Obj deep(newPicture(10, 10, 32));
  Obj surface(pictureRGBSurfaceGetter(deep));
  ASSERT_NE(surface.get(), nullptr);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(rgbSurfaceGetPixel(surface, x, y), 0xFFFFFF);
  // Column 10 is one past the right edge of a 10-wide picture, so the read gives 0.
  EXPECT_EQ(rgbSurfaceGetPixel(surface, 10, 0), 0);
  rgbSurfaceSetPixel(surface, 10, 0, 0);  // outside: nothing written
  rgbSurfaceSetPixel(surface, 2, 3, 0x123456);
  EXPECT_EQ(pictureAt(deep, 2, 3), 0x123456u);

  Obj sixteen(newPicture(4, 4, 16));
  Obj s16(pictureRGBSurfaceGetter(sixteen));
  rgbSurfaceSetPixel(s16, 1, 1, 0x123456);
  // At 16 bits only the top five bits of each component survive: 0x12, 0x34 and 0x56 become 0x10,
  // 0x30 and 0x50.
  EXPECT_EQ(rgbSurfaceGetPixel(s16, 1, 1), 0x103050);

  Obj shallow(newPicture(4, 4, 2));
  // A picture asked for at depth 2, which is made at depth 4, lends no RGBSurface.
  EXPECT_EQ(pictureRGBSurfaceGetter(shallow), nullptr);
  EXPECT_EQ(pictureRGBSurfaceGetter(nullptr), nullptr);
}

TEST_F(Pictures, DrawingBeforeLendingPixelsHasLanded) {
  Obj picture(newPicture(8, 8, 24));
  Obj g(pictureGraphicsGetter(picture));
  graphicsForeColorSetter(g, 0, 0x0000FF);
  // The fill goes through the picture's Graphics. The surface taken afterwards must already see
  // it, or pixel (7,7) would still read white.
  RuntimeGraphicsFillRect(g, 0, 0, 8, 8);
  Obj surface(pictureRGBSurfaceGetter(picture));
  EXPECT_EQ(rgbSurfaceGetPixel(surface, 7, 7), 0x0000FF);
}

// A 24-bit picture with a pattern that shows scaling and offsets.
Object* patternPicture(int32_t w, int32_t h) {
  Object* p = newPicture(w, h, 24);
  Object* s = pictureRGBSurfaceGetter(p);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      rgbSurfaceSetPixel(s, x, y, (x * 40) << 16 | (y * 40) << 8 | 0x80);
  // Only the surface is unlocked here. The picture itself goes to the caller, who then owns it.
  unlockObject(s);
  return p;
}

// The picture's pixels as a raw DIB section in a memory DC, for StretchBlt.
class RawCopy {
 public:
  explicit RawCopy(Object* picture) {
    const DibImage image = asPicture(picture)->image->snapshot();
    uint8_t* bits = nullptr;
    bitmap_ = newDibSection(image, &bits);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~RawCopy() {
    // The old object is selected back before the DC and bitmap are deleted, because GDI does not
    // delete a bitmap while it is still selected into a DC.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  HDC dc() const { return dc_; }

 private:
  HBITMAP bitmap_;
  HDC dc_;
  HGDIOBJ old_;
};

TEST_F(Pictures, PicturesDrawIntoPicturesAsStretchBltDoes) {
  struct Case {
    const char* what;
    // A size of -10000 stands for the picture's own size. In the first case the 10 x 8 source
    // drawn at (3,4) lands on 3..13 by 4..12.
    int32_t x, y, w, h, sx, sy, sw, sh;  // arguments of DrawPicture
    RECT gdiDestination, gdiSource;      // what raw GDI is given
  };
  // Trace of the last case: a 20 x 20 source drawn into 40 x 40 is scaled by 2. Starting at x=5,
  // the source is clamped to 5..10 by 0..8, which is 5 x 8, and the destination shrinks with it to
  // 10 x 16.
  const Case cases[] = {
      {"natural size", 3, 4, -10000, -10000, 0, 0, -10000, -10000, {3, 4, 13, 12}, {0, 0, 10, 8}},
      {"scaled twice", 0, 0, 20, 16, 0, 0, 10, 8, {0, 0, 20, 16}, {0, 0, 10, 8}},
      {"a part of the picture", 5, 5, 4, 4, 2, 3, 4, 4, {5, 5, 9, 9}, {2, 3, 6, 7}},
      // The source taken as the destination's size would read past the
      // picture: it is clamped, and the destination with it.
      {"a source sized by a larger destination",
       1,
       1,
       30,
       30,
       0,
       0,
       -10000,
       -10000,
       {1, 1, 11, 9},
       {0, 0, 10, 8}},
      {"a source reaching past the picture, scaled",
       0,
       0,
       40,
       40,
       5,
       0,
       20,
       20,
       {0, 0, 10, 16},
       {5, 0, 10, 8}},
  };
  Obj source(patternPicture(10, 8));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Obj target(newPicture(40, 40, 24));
    Obj g(pictureGraphicsGetter(target));
    RuntimeGraphicsDrawPicture(g, source, c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh);
    Oracle oracle(40, 40);
    RawCopy raw(source);
    // COLORONCOLOR makes GDI drop pixels rather than blend them when scaling, so the picture code
    // has to scale the same way for no byte to differ.
    SetStretchBltMode(oracle.dc(), COLORONCOLOR);
    const RECT& d = c.gdiDestination;
    const RECT& s = c.gdiSource;
    StretchBlt(oracle.dc(), d.left, d.top, d.right - d.left, d.bottom - d.top, raw.dc(), s.left,
               s.top, s.right - s.left, s.bottom - s.top, SRCCOPY);
    EXPECT_EQ(differingBytes(picturePixels(target), oracle.pixels()), 0);
  }
}

TEST_F(Pictures, NilAndEmptySourcesDrawNothing) {
  Obj target(newPicture(8, 8, 24));
  Obj g(pictureGraphicsGetter(target));
  const std::vector<uint8_t> white = picturePixels(target);
  Obj source(patternPicture(4, 4));
  RuntimeGraphicsDrawPicture(g, nullptr, 0, 0, 4, 4, 0, 0, 4, 4);
  // The source rectangle starts at (4,4) in a 4 x 4 picture and so lies wholly outside it, while
  // the next call asks for a zero-width destination. The nil source, the outside rectangle and the
  // zero width must each leave the target untouched.
  RuntimeGraphicsDrawPicture(g, source, 0, 0, 4, 4, 4, 4, 4, 4);  // wholly outside the picture
  RuntimeGraphicsDrawPicture(g, source, 0, 0, 0, 4, 0, 0, 4, 4);
  EXPECT_EQ(picturePixels(target), white);
}

// Red everywhere, then a picture drawn over it: white (by the depth's own
// rule) in its left half, black in its right half.
Object* halfWhitePicture(int32_t depth) {
  // A new picture starts white at every depth, and its right half, columns 4 to 7, is then filled
  // black.
  Object* p = newPicture(8, 4, depth);
  Obj g(pictureGraphicsGetter(p));
  graphicsForeColorSetter(g, 0, 0);
  RuntimeGraphicsFillRect(g, 4, 0, 4, 4);
  return p;
}

void fillRed(Object* g) {
  graphicsForeColorSetter(g, 0, 0xFF0000);
  RuntimeGraphicsFillRect(g, 0, 0, 32, 32);
}

// The page is a fixed 32 x 32. acquireDC lends the Oracle's own DC and releaseDC does nothing, so
// the Oracle keeps ownership of it. isPrinter returning true sends transparent drawing down the
// printer path.
class TestPrinterSurface : public DrawingSurface {
 public:
  explicit TestPrinterSurface(HDC dc) : dc_(dc) {}
  HDC acquireDC() override { return dc_; }
  void releaseDC(HDC) override {}
  int32_t width() const override { return 32; }
  int32_t height() const override { return 32; }
  bool isPrinter() const override { return true; }

 private:
  HDC dc_;
};

TEST_F(Pictures, TransparentPicturesLeaveWhiteOutAtEveryDepthAndScale) {
  for (int32_t depth : {1, 4, 8, 16, 24}) {
    for (int32_t scale : {1, 2}) {
      SCOPED_TRACE("depth " + std::to_string(depth) + " scale " + std::to_string(scale));
      Obj picture(halfWhitePicture(depth));
      pictureTransparentSetter(picture, 0, 1);
      const std::vector<uint8_t> before = picturePixels(picture);
      Obj target(newPicture(32, 32, 24));
      Obj g(pictureGraphicsGetter(target));
      fillRed(g);
      RuntimeGraphicsDrawPicture(g, picture, 2, 2, 8 * scale, 4 * scale, 0, 0, 8, 4);
      // The white half covers x from 2 to 2+4*scale-1 and the black half runs up to 2+8*scale-1.
      // At scale 2 that means red at 2 and 9, black from 10 to 17, and red again at 18.
      EXPECT_EQ(pictureAt(target, 2, 2), 0xFF0000u);  // white left out
      EXPECT_EQ(pictureAt(target, 2 + 4 * scale - 1, 2), 0xFF0000u);
      EXPECT_EQ(pictureAt(target, 2 + 4 * scale, 2), 0u);  // black drawn
      EXPECT_EQ(pictureAt(target, 2 + 8 * scale - 1, 2 + 4 * scale - 1), 0u);
      EXPECT_EQ(pictureAt(target, 2 + 8 * scale, 2), 0xFF0000u);  // nothing past it
      // Drawing transparently must not rewrite the source picture's own pixels.
      EXPECT_EQ(picturePixels(picture), before) << "the picture itself changed";

      // A printer gets the same pixels through a clip region and copying.
      Oracle page(32, 32);
      Obj printer(newGraphicsObject(new TestPrinterSurface(page.dc()), true));
      fillRed(printer);
      RuntimeGraphicsDrawPicture(printer, picture, 2, 2, 8 * scale, 4 * scale, 0, 0, 8, 4);
      contextOf(printer)->deactivate();
      // The printer page must match, byte for byte, the target that was drawn in memory.
      EXPECT_EQ(differingBytes(page.pixels(), picturePixels(target)), 0);
    }
  }
}

TEST_F(Pictures, TransparencyFollowsDrawingIntoThePicture) {
  Obj picture(halfWhitePicture(24));
  pictureTransparentSetter(picture, 0, 1);
  Obj target(newPicture(32, 32, 24));
  Obj g(pictureGraphicsGetter(target));
  fillRed(g);
  RuntimeGraphicsDrawPicture(g, picture, 0, 0, 8, 4, 0, 0, 8, 4);
  {
    Obj pg(pictureGraphicsGetter(picture));
    graphicsForeColorSetter(pg, 0, 0x00FF00);
    // The first draw has already used the picture once, so the second draw must look at the pixels
    // as they are now. Column 0 is green and drawn, while column 3 is still white and so stays
    // red.
    RuntimeGraphicsFillRect(pg, 0, 0, 2, 4);  // part of the white half is green now
  }
  RuntimeGraphicsDrawPicture(g, picture, 0, 0, 8, 4, 0, 0, 8, 4);
  EXPECT_EQ(pictureAt(target, 0, 0), 0x00FF00u);
  EXPECT_EQ(pictureAt(target, 3, 0), 0xFF0000u);
}

TEST_F(Pictures, MaskIsKeptStartsBlackAndGivesAlphaPerPixel) {
  Obj picture(patternPicture(8, 4));
  Obj mask(pictureMaskGetter(picture));
  Obj again(pictureMaskGetter(picture));
  // Asking for the mask twice returns the same object rather than a new one.
  EXPECT_EQ(mask.get(), again.get());
  EXPECT_EQ(pictureAt(mask, 0, 0), 0u);
  EXPECT_EQ(pictureAt(mask, 7, 3), 0u);

  // A black mask leaves the picture as it is.
  Obj target(newPicture(16, 8, 24));
  Obj g(pictureGraphicsGetter(target));
  fillRed(g);
  RuntimeGraphicsDrawPicture(g, picture, 0, 0, 8, 4, 0, 0, 8, 4);
  for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(pictureAt(target, x, 1), pictureAt(picture, x, 1));

  // White mask pixels let the destination through.
  {
    Obj mg(pictureGraphicsGetter(mask));
    graphicsForeColorSetter(mg, 0, 0xFFFFFF);
    // Only the mask's left half, columns 0 to 3, turns white.
    RuntimeGraphicsFillRect(mg, 0, 0, 4, 4);
  }
  fillRed(g);
  RuntimeGraphicsDrawPicture(g, picture, 0, 0, 8, 4, 0, 0, 8, 4);
  // Column 1 lies under white mask and shows the red below, while column 5 lies under black mask
  // and shows the picture.
  EXPECT_EQ(pictureAt(target, 1, 1), 0xFF0000u);
  EXPECT_EQ(pictureAt(target, 5, 1), pictureAt(picture, 5, 1));
}

// Picture data of a project item: depth, width, height, byte count, pixels.
std::vector<uint8_t> storedData(uint32_t byteCount, size_t pixelBytes) {
  std::vector<uint8_t> data;
  // byteCount is written as given, independently of pixelBytes, so a test can make the two
  // disagree.
  for (uint32_t w : {16u, 3u, 2u, byteCount}) appendLE32(data, w);
  // Row 0: white, red, white; row 1: blue, white, green (5-5-5), rows of 8 bytes.
  const uint16_t rows[2][4] = {{0x7FFF, 0x7C00, 0x7FFF, 0}, {0x001F, 0x7FFF, 0x03E0, 0}};
  for (const auto& row : rows)
    for (uint16_t p : row) appendLE16(data, p);
  // The data is 16 bytes of header plus pixelBytes. A pixelBytes of 16 holds exactly both rows, a
  // smaller value cuts rows off, and a larger one pads with 0xAB.
  data.resize(16 + pixelBytes, 0xAB);
  return data;
}

Object* storedPicture(const std::vector<uint8_t>& data, int32_t transparent) {
  Object* p = newObjectNamed("Picture");
  asPicture(p)->transparent = transparent;
  // The image pointer is set to the raw stored bytes before adoptStoredPictureData is called with
  // their length, so data must stay alive at least for that call.
  asPicture(p)->image = reinterpret_cast<Image*>(const_cast<uint8_t*>(data.data()));
  adoptStoredPictureData(p, data.size());
  return p;
}

// The colour GDI shows for a 5-5-5 pixel (how it widens 5 bits to 8 is its
// own affair).
uint32_t shownAs555(uint16_t pixel) {
  DibImage one;
  one.width = one.height = 1;
  one.depth = 16;
  // The row holds the one 2-byte pixel, low byte first, padded to 4 bytes.
  one.pixels = {uint8_t(pixel), uint8_t(pixel >> 8), 0, 0};
  uint8_t* bits = nullptr;
  HBITMAP section = newDibSection(one, &bits);
  Oracle oracle(1, 1);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, section);
  BitBlt(oracle.dc(), 0, 0, 1, 1, dc, 0, 0, SRCCOPY);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(section);
  return oracle.at(0, 0);
}

TEST_F(Pictures, StoredImagesDrawScaledTransparentlyAndStayIntact) {
  const std::vector<uint8_t> data = storedData(16, 16);
  Obj picture(storedPicture(data, 1));
  EXPECT_EQ(pictureWidthGetter(picture), 3);
  EXPECT_EQ(pictureGraphicsGetter(picture), nullptr);  // not drawable
  Obj target(newPicture(16, 16, 24));
  Obj g(pictureGraphicsGetter(target));
  fillRed(g);
  // The 3 x 2 source drawn into 6 x 4 covers 2 x 2 target pixels per source pixel. Target (3,1)
  // comes from source (1,0), which is red, and (0,3) comes from source (0,1), which is blue. White
  // source pixels map to (0,0) and (3,3) and let the red through.
  RuntimeGraphicsDrawPicture(g, picture, 0, 0, 6, 4, 0, 0, 3, 2);  // scaled twice
  EXPECT_EQ(pictureAt(target, 0, 0), 0xFF0000u);
  EXPECT_EQ(pictureAt(target, 3, 1), shownAs555(0x7C00));
  EXPECT_EQ(pictureAt(target, 0, 3), shownAs555(0x001F));
  EXPECT_EQ(pictureAt(target, 3, 3), 0xFF0000u);
  // Then opaquely: its white pixels are white again.
  pictureTransparentSetter(picture, 0, 0);
  RuntimeGraphicsDrawPicture(g, picture, 0, 0, 6, 4, 0, 0, 3, 2);
  EXPECT_EQ(pictureAt(target, 0, 0), shownAs555(0x7FFF));
  EXPECT_EQ(pictureAt(target, 3, 3), shownAs555(0x7FFF));
}

TEST_F(Pictures, StoredImagesCopyNoMoreThanTheirRowsOrTheirData) {
  // A byte count far beyond the rows, and data cut short: neither is read
  // past.
  const std::vector<uint8_t> longCount = storedData(1u << 30, 16);
  Obj a(storedPicture(longCount, 0));
  // Source pixel (1,0) is 0x7C00, which reads as 0xF80000 when each 5-bit field keeps its top
  // bits.
  EXPECT_EQ(pictureAt(a, 1, 0), 0xF80000u);
  // Only 8 pixel bytes follow, which is row 0 alone.
  const std::vector<uint8_t> cut = storedData(16, 8);
  Obj b(storedPicture(cut, 0));
  EXPECT_EQ(pictureAt(b, 1, 0), 0xF80000u);
  EXPECT_EQ(pictureAt(b, 0, 1), 0u);  // the missing row reads black
  // Sixteen zero bytes make a header whose depth, width, height and count are all 0.
  std::vector<uint8_t> empty(16, 0);
  Obj c(storedPicture(empty, 0));
  EXPECT_EQ(pictureWidthGetter(c), 0);
}

TEST_F(Pictures, StoredSixteenBitImagesExportAtTwentyFourBits) {
  const std::vector<uint8_t> data = storedData(16, 16);
  Obj picture(storedPicture(data, 0));
  HGLOBAL block = asPicture(picture)->image->exportPackedDib();
  ASSERT_NE(block, nullptr);
  DibImage exported;
  ASSERT_TRUE(
      readPackedDib(static_cast<const uint8_t*>(GlobalLock(block)), GlobalSize(block), &exported));
  GlobalUnlock(block);
  GlobalFree(block);
  EXPECT_EQ(exported.depth, 24);
  // Export widens each 5-bit field to the full 8-bit range, so 0x7C00 comes out as 0xFF0000,
  // whereas pictureAt reads the same stored pixel as 0xF80000.
  EXPECT_EQ(pixelColour(exported, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(pixelColour(exported, 1, 0), 0xFF0000u);
  EXPECT_EQ(pixelColour(exported, 2, 1), 0x00FF00u);
}

TEST_F(Pictures, DescriptionsCountNestedLocks) {
  Obj picture(patternPicture(3, 2));
  PictureDescription first = {}, second = {};
  lockPictureDescription(picture, &first);
  lockPictureDescription(picture, &second);
  EXPECT_EQ(first.kind, 5);
  EXPECT_EQ(first.data, second.data);
  // Three references: the picture's own one plus one for each lock.
  EXPECT_EQ(asPicture(picture)->image->references(), 3u);
  unlockPictureDescription(picture);
  // After one of the two locks is released, the shared block must still be allocated.
  EXPECT_NE(GlobalSize(second.data), 0u) << "freed while still locked";
  unlockPictureDescription(picture);
  EXPECT_EQ(asPicture(picture)->image->references(), 1u);
  // The extra unlock does not take the count below the picture's own reference.
  unlockPictureDescription(picture);  // one too many: nothing
  EXPECT_EQ(asPicture(picture)->image->references(), 1u);
}

TEST_F(Pictures, BmpFilesOfEveryDepthReadAndWrittenBackIdentical) {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  const std::string path = std::string(folder) + "quil_picture_test.bmp";
  for (int32_t depth : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(depth);
    DibImage image;
    image.width = 5;
    image.height = 3;
    image.depth = depth;
    image.colours = standardColourTable(depth);
    image.pixels.resize(size_t(image.rowBytes()) * 3);
    // Every byte, including row padding, gets a value from i*29+1, so padding that is lost or
    // moved on the way through a file shows up in the comparisons below.
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = uint8_t(i * 29 + 1);
    const std::vector<uint8_t> file = bmpFile(image);
    Obj picture(newPictureFromBmp(file.data(), file.size()));
    ASSERT_NE(picture.get(), nullptr);
    EXPECT_EQ(asPicture(picture)->image->depth(), depth);
    ASSERT_TRUE(savePictureAsBmp(picture, path));
    Obj again(newPictureFromBmpFile(path));
    ASSERT_NE(again.get(), nullptr);
    const DibImage back = asPicture(again)->image->snapshot();
    EXPECT_EQ(back.pixels, image.pixels);
    EXPECT_EQ(back.colours, image.colours);
    // The whole file, header and padding included, must come back byte for byte.
    EXPECT_EQ(bmpFile(back), file);
  }
  DeleteFileA(path.c_str());
  // A 14-byte block that starts with 'BM' but has no info header after it must give nil.
  const uint8_t hostile[] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0};
  EXPECT_EQ(newPictureFromBmp(hostile, sizeof hostile), nullptr);
}

TEST_F(Pictures, PluginBitmapsBecomePictures) {
  Obj source(patternPicture(5, 3));
  HGLOBAL block = asPicture(source)->image->exportPackedDib();
  Obj copy(QUILBuildPictureFromDIB(block, 1));  // frees the block
  ASSERT_NE(copy.get(), nullptr);
  EXPECT_EQ(picturePixels(copy), picturePixels(source));
  // Each nil input, whether DIB, description or printer, must give nil.
  EXPECT_EQ(QUILBuildPictureFromDIB(nullptr, 0), nullptr);
  EXPECT_EQ(QUILBuildPictureFromPictureDescription(nullptr), nullptr);
  EXPECT_EQ(RuntimeOpenPrinter(nullptr), nullptr);
  EXPECT_EQ(RuntimeOpenPrinterDialog(nullptr), nullptr);
}

}  // namespace
}  // namespace quil
