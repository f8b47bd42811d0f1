// Images: the reference-counted pixel owners behind Picture objects. Every
// image here keeps its pixels in a top-down DIB section: the blank images
// of newPicture (which drawing contexts draw into), copies of bitmaps read
// from BMP bytes or packed bitmaps, and the stored images of picture project
// items (which offer no drawing surface).
#pragma once
#include <windows.h>

#include <cstdint>

#include "dib_image.h"
#include "drawing_surface.h"
#include "pixel_rules.h"

namespace quil {

// What lockPictureDescription fills for a plug-in.
struct PictureDescription {
  int32_t kind;  // 0 none, 5 a packed bitmap in `data`
  HGLOBAL data;
  int32_t width;
  int32_t height;
};

class Image : private DrawingSurface {
 public:
  // A blank image (white) of that size and depth (2 is taken as 4, 32 as
  // 24); null for a size of 0 or less, a byte count too large, or a depth
  // that does not exist.
  static Image* newBlank(int32_t width, int32_t height, int32_t depth);
  // An image holding a copy of the bitmap; null when it cannot be made.
  static Image* newCopy(const DibImage& bitmap);
  // The stored image of a picture project item over its data (depth, width,
  // height, byte count, then the pixels); reads at most `available` bytes.
  static Image* newStored(const uint8_t* data, size_t available);

  // Counted: 1 at creation; the last release destroys the image.
  void addRef() { ++references_; }
  void release();
  uint32_t references() const { return references_; }

  int32_t width() const override { return width_; }
  int32_t height() const override { return height_; }
  int32_t depth() const { return depth_; }

  // The surface a drawing context draws into, or null for images that
  // cannot be drawn into.
  DrawingSurface* drawingSurface() { return drawable_ ? this : nullptr; }

  // Draws the source rectangle scaled into the destination rectangle of a
  // device context: opaque, with white left out (`transparent`), or blended
  // by the mask image's alpha. On a printer transparent drawing clips to the
  // picture's non-white pixels instead of combining with the page.
  void drawScaled(HDC dc, const RECT& source, const RECT& destination, bool transparent,
                  bool printer);

  // A packed bitmap in a new movable global block (null when it cannot be
  // made); 16-bit stored images export at 24 bits.
  HGLOBAL exportPackedDib() const;
  // A copy of the pixels, after pending GDI work has reached them.
  DibImage snapshot() const;

  // Lends the pixel memory (RGBSurface); false when there is none.
  bool lockPixels(PixelMemory* out);
  void unlockPixels();

  // Describe and end description for plug-ins: nested locks are counted and
  // share one exported block, freed with the last end.
  void describe(PictureDescription* out);
  void endDescription();

  // The image behind Mask (one reference held), made on first request.
  Image* maskImage() const { return mask_; }
  void setMaskImage(Image* mask);

  // Advances whenever the pixels may have changed: transparency bitmaps
  // built at an older stamp are rebuilt.
  uint32_t changeStamp() const { return stamp_; }

 private:
  Image() = default;
  ~Image() override;
  bool create(const DibImage& bitmap);

  // DrawingSurface: the shared memory device context, counted.
  HDC acquireDC() override;
  void releaseDC(HDC dc) override;

  HDC memoryDC();
  void giveBackMemoryDC();
  bool ensureTransparencyBitmaps();
  bool drawTransparent(HDC dc, const RECT& source, const RECT& destination);
  bool drawClippedToOpaquePixels(HDC dc, const RECT& source, const RECT& destination);
  bool drawBlended(HDC dc, const RECT& source, const RECT& destination);
  void drawOpaque(HDC dc, const RECT& source, const RECT& destination);

  uint32_t references_ = 1;
  int32_t width_ = 0, height_ = 0, depth_ = 0;
  int32_t rowBytes_ = 0;
  bool drawable_ = true;
  bool exportsAt24_ = false;  // stored 16-bit pixels
  std::vector<uint32_t> colours_;
  HBITMAP bitmap_ = nullptr;
  uint8_t* bits_ = nullptr;
  HDC memoryDC_ = nullptr;
  HGDIOBJ savedBitmap_ = nullptr;
  int32_t memoryDCUses_ = 0;
  uint32_t stamp_ = 1;
  HBITMAP maskBitmap_ = nullptr, maskedCopy_ = nullptr;
  uint32_t stampAtMaskBuild_ = 0;
  Image* mask_ = nullptr;
  int32_t descriptionLocks_ = 0;
  HGLOBAL exportBlock_ = nullptr;
  int32_t pixelLocks_ = 0;
};

// A DIB section holding a copy of the bitmap (rows top first); null on
// failure.
HBITMAP newDibSection(const DibImage& bitmap, uint8_t** bits);

}  // namespace quil
