/*
 * Keeps a picture's pixels in a GDI DIB section and draws them onto other device contexts. Images
 * are made blank, copied from a parsed DIB or read from stored data, and are reference counted
 * through addRef and release. A counted memory device context holds the bitmap for drawing from it
 * and into it. A change stamp, bumped whenever the pixels may change, tells when the cached
 * transparency bitmaps must be rebuilt. drawScaled picks an opaque, transparent, clipped or
 * blended path, and the pixels can also be lent out directly or exported as a packed DIB in a
 * global block.
 */
#include "picture_image.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "bmp_format.h"
#include "runtime/base/byte_order.h"

namespace quil {

namespace {

struct BitmapInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colours[256];
};

BitmapInfo infoFor(const DibImage& bitmap) {
  BitmapInfo info = {};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = bitmap.width;
  info.header.biHeight = -bitmap.height;  // rows top first
  info.header.biPlanes = 1;
  info.header.biBitCount = WORD(bitmap.depth);
  info.header.biCompression = BI_RGB;
  // At most 256 colours fit the table; an empty colour list gives biClrUsed 0.
  const size_t n = std::min<size_t>(bitmap.colours.size(), 256);
  info.header.biClrUsed = DWORD(n);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t c = bitmap.colours[i];
    // Colours are 0x00RRGGBB: the low byte is blue, which RGBQUAD stores first.
    info.colours[i] = {BYTE(c), BYTE(c >> 8), BYTE(c >> 16), 0};
  }
  return info;
}

using AlphaBlendRoutine = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int,
                                        BLENDFUNCTION);

// The system's alpha blending, from "msimg32" loaded on first need; null
// when the library or the routine is missing (the library is then freed).
AlphaBlendRoutine alphaBlend() {
  static bool looked = false;
  static AlphaBlendRoutine routine = nullptr;
  // The lookup happens only once: a failure is remembered too, so later calls give null without
  // trying again.
  if (looked) return routine;
  looked = true;
  HMODULE library = LoadLibraryA("msimg32");
  if (!library) return nullptr;
  routine = reinterpret_cast<AlphaBlendRoutine>(
      reinterpret_cast<void*>(GetProcAddress(library, "AlphaBlend")));
  if (!routine) FreeLibrary(library);
  return routine;
}

// A memory device context holding a bitmap for the length of a scope.
class BitmapDC {
 public:
  BitmapDC(HDC compatible, HBITMAP bitmap)
      : dc_(CreateCompatibleDC(compatible)), old_(SelectObject(dc_, bitmap)) {}
  ~BitmapDC() {
    // The previous object goes back before the DC is deleted, so the bitmap is not left selected
    // into a deleted DC.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  BitmapDC(const BitmapDC&) = delete;
  BitmapDC& operator=(const BitmapDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

int32_t rectWidth(const RECT& r) { return r.right - r.left; }
int32_t rectHeight(const RECT& r) { return r.bottom - r.top; }

}  // namespace

HBITMAP newDibSection(const DibImage& bitmap, uint8_t** bits) {
  const BitmapInfo info = infoFor(bitmap);
  void* memory = nullptr;
  // The system allocates the section's memory; its address is lent out through bits and stays
  // valid while the section exists.
  HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info),
                                     DIB_RGB_COLORS, &memory, nullptr, 0);
  if (!section) return nullptr;
  // Never more than the section holds: row bytes times height.
  const size_t capacity = size_t(bitmap.rowBytes()) * size_t(bitmap.height);
  std::memcpy(memory, bitmap.pixels.data(), std::min(capacity, bitmap.pixels.size()));
  *bits = static_cast<uint8_t*>(memory);
  return section;
}

Image* Image::newBlank(int32_t width, int32_t height, int32_t depth) {
  // Depth 2 is widened to 4, and depth 32 is stored as 24.
  if (depth == 2) depth = 4;
  if (depth == 32) depth = 24;
  // A negative byte count from imageByteCount rejects the size before any section is made.
  if (!isSupportedDepth(depth) || imageByteCount(width, height, depth) < 0) return nullptr;
  DibImage blank;
  blank.width = width;
  blank.height = height;
  blank.depth = depth;
  blank.colours = standardColourTable(depth);
  Image* image = new Image();
  if (!image->create(blank)) {
    // When the section cannot be made, the half-built image is released and null is returned.
    image->release();
    return nullptr;
  }
  // White through its own device context: whatever white is at this depth.
  HDC dc = image->memoryDC();
  const RECT all = {0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  image->giveBackMemoryDC();
  return image;
}

Image* Image::newCopy(const DibImage& bitmap) {
  if (!isSupportedDepth(bitmap.depth) ||
      imageByteCount(bitmap.width, bitmap.height, bitmap.depth) < 0)
    return nullptr;
  Image* image = new Image();
  if (!image->create(bitmap)) {
    image->release();
    return nullptr;
  }
  return image;
}

Image* Image::newStored(const uint8_t* data, size_t available) {
  Image* image = new Image();
  image->drawable_ = false;
  // Short data or depth 0 gives an image with no bitmap, which draws nothing and lends no pixels.
  if (available < 16) return image;
  // The stored layout is four little-endian 32-bit words (depth, width, height and pixel byte
  // count) followed by the pixel bytes.
  const int32_t depth = int32_t(readLE32(data));
  if (depth == 0) return image;  // an empty picture: 0 x 0
  DibImage bitmap;
  bitmap.width = int32_t(readLE32(data + 4));
  bitmap.height = int32_t(readLE32(data + 8));
  bitmap.depth = depth;
  const int64_t capacity = imageByteCount(bitmap.width, bitmap.height, depth);
  if (!isSupportedDepth(depth) || capacity < 0) return image;
  // The data's byte count, but never past the section or the data itself.
  const size_t count =
      std::min<size_t>({size_t(readLE32(data + 12)), size_t(capacity), available - 16});
  bitmap.pixels.assign(data + 16, data + 16 + count);
  bitmap.pixels.resize(size_t(capacity), 0);
  bitmap.colours = standardColourTable(depth);
  // 16-bit images are exported widened to 24 bits by exportPackedDib.
  image->exportsAt24_ = depth == 16;
  image->create(bitmap);
  return image;
}

bool Image::create(const DibImage& bitmap) {
  bitmap_ = newDibSection(bitmap, &bits_);
  if (!bitmap_) return false;
  width_ = bitmap.width;
  height_ = bitmap.height;
  depth_ = bitmap.depth;
  rowBytes_ = bitmap.rowBytes();
  colours_ = bitmap.colours;
  return true;
}

Image::~Image() {
  // The memory DC gets its original bitmap back before it is deleted, so the section is no longer
  // selected when it is deleted afterwards.
  if (mask_) mask_->release();
  if (exportBlock_) GlobalFree(exportBlock_);
  if (memoryDC_) {
    SelectObject(memoryDC_, savedBitmap_);
    DeleteDC(memoryDC_);
  }
  if (maskBitmap_) DeleteObject(maskBitmap_);
  if (maskedCopy_) DeleteObject(maskedCopy_);
  if (bitmap_) DeleteObject(bitmap_);
}

void Image::release() {
  if (--references_ == 0) delete this;
}

void Image::setMaskImage(Image* mask) {
  // The new mask is referenced before the old one is released, so setting the same mask again
  // cannot delete it.
  if (mask) mask->addRef();
  if (mask_) mask_->release();
  mask_ = mask;
}

HDC Image::memoryDC() {
  // Nested users share one memory DC: only the first creates it, and only the last give-back
  // deletes it.
  if (memoryDCUses_++ == 0) {
    memoryDC_ = CreateCompatibleDC(nullptr);
    savedBitmap_ = SelectObject(memoryDC_, bitmap_);
    // Baseline alignment makes text drawn here take y as its baseline.
    SetTextAlign(memoryDC_, TA_BASELINE);
  }
  return memoryDC_;
}

void Image::giveBackMemoryDC() {
  // A give-back without a matching memoryDC call is ignored.
  if (memoryDCUses_ <= 0 || --memoryDCUses_ > 0) return;
  SelectObject(memoryDC_, savedBitmap_);
  DeleteDC(memoryDC_);
  memoryDC_ = nullptr;
}

// A drawing context draws between acquire and release: the pixels change.
HDC Image::acquireDC() {
  if (!bitmap_) return nullptr;
  // Bumping the stamp on both acquire and release makes the transparency bitmaps rebuild after any
  // drawing into the image.
  ++stamp_;
  return memoryDC();
}

void Image::releaseDC(HDC) {
  ++stamp_;
  giveBackMemoryDC();
}

DibImage Image::snapshot() const {
  // Queued GDI drawing is flushed first, so the copy sees it in the section's bits.
  GdiFlush();
  DibImage copy;
  copy.width = width_;
  copy.height = height_;
  copy.depth = depth_;
  copy.colours = colours_;
  if (bits_) copy.pixels.assign(bits_, bits_ + size_t(rowBytes_) * size_t(height_));
  return copy;
}

bool Image::ensureTransparencyBitmaps() {
  // The bitmaps are reused only while no change has been stamped since they were built.
  if (maskBitmap_ && stampAtMaskBuild_ == stamp_) return true;
  if (maskBitmap_) DeleteObject(maskBitmap_);
  if (maskedCopy_) DeleteObject(maskedCopy_);
  maskBitmap_ = maskedCopy_ = nullptr;
  const TransparencyBitmaps t = makeTransparencyBitmaps(snapshot());
  uint8_t* bits = nullptr;
  maskBitmap_ = newDibSection(t.mask, &bits);
  maskedCopy_ = newDibSection(t.maskedCopy, &bits);
  // If either section fails, both are dropped, and false makes drawScaled fall back to an opaque
  // copy.
  if (!maskBitmap_ || !maskedCopy_) {
    if (maskBitmap_) DeleteObject(maskBitmap_);
    if (maskedCopy_) DeleteObject(maskedCopy_);
    maskBitmap_ = maskedCopy_ = nullptr;
    return false;
  }
  stampAtMaskBuild_ = stamp_;
  return true;
}

void Image::drawScaled(HDC dc, const RECT& source, const RECT& destination, bool transparent,
                       bool printer) {
  // An empty source rectangle, or an image without a bitmap, draws nothing.
  if (!bitmap_ || rectWidth(source) <= 0 || rectHeight(source) <= 0) return;
  // Transparency takes precedence over the mask image, and printers get the clip-region path.
  if (transparent) {
    if (printer ? drawClippedToOpaquePixels(dc, source, destination)
                : drawTransparent(dc, source, destination))
      return;
  } else if (mask_ && drawBlended(dc, source, destination)) {
    return;
  }
  drawOpaque(dc, source, destination);  // also when the other ways cannot be taken
}

void Image::drawOpaque(HDC dc, const RECT& s, const RECT& d) {
  HDC source = memoryDC();
  // Equal sizes take a plain copy; otherwise COLORONCOLOR stretches by dropping or repeating rows
  // and columns rather than blending them.
  if (rectWidth(d) == rectWidth(s) && rectHeight(d) == rectHeight(s)) {
    BitBlt(dc, d.left, d.top, rectWidth(d), rectHeight(d), source, s.left, s.top, SRCCOPY);
  } else {
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, d.left, d.top, rectWidth(d), rectHeight(d), source, s.left, s.top, rectWidth(s),
               rectHeight(s), SRCCOPY);
  }
  giveBackMemoryDC();
}

// Off screen: the destination's pixels, ANDed with the mask (white where
// the picture is white), ORed with the picture whose white became black,
// and copied back. The image's own pixels are never touched.
bool Image::drawTransparent(HDC dc, const RECT& s, const RECT& d) {
  if (!ensureTransparencyBitmaps()) return false;
  const int32_t w = rectWidth(d), h = rectHeight(d);
  // An empty destination has nothing to draw and counts as drawn.
  if (w <= 0 || h <= 0) return true;
  HBITMAP offscreen = CreateCompatibleBitmap(dc, w, h);
  if (!offscreen) return false;
  {
    BitmapDC work(dc, offscreen);
    // When a monochrome bitmap is copied into a colour DC, 0 bits take the text colour and 1 bits
    // the background colour, so the mask's bits become black and white.
    SetTextColor(work.get(), RGB(0, 0, 0));  // monochrome 0 bits
    SetBkColor(work.get(), RGB(255, 255, 255));
    SetStretchBltMode(work.get(), COLORONCOLOR);
    BitBlt(work.get(), 0, 0, w, h, dc, d.left, d.top, SRCCOPY);
    {
      BitmapDC mask(dc, maskBitmap_);
      StretchBlt(work.get(), 0, 0, w, h, mask.get(), s.left, s.top, rectWidth(s), rectHeight(s),
                 SRCAND);
    }
    {
      BitmapDC copy(dc, maskedCopy_);
      StretchBlt(work.get(), 0, 0, w, h, copy.get(), s.left, s.top, rectWidth(s), rectHeight(s),
                 SRCPAINT);
    }
    // The destination is written once, with the finished result.
    BitBlt(dc, d.left, d.top, w, h, work.get(), 0, 0, SRCCOPY);
  }
  DeleteObject(offscreen);
  return true;
}

// Printers cannot be read back and PostScript ignores SRCAND and SRCPAINT:
// the picture's non-white pixels, scaled onto the destination, become a clip
// region and the picture is copied through it.
bool Image::drawClippedToOpaquePixels(HDC dc, const RECT& s, const RECT& d) {
  const DibImage pixels = snapshot();
  const double sx = double(rectWidth(d)) / rectWidth(s), sy = double(rectHeight(d)) / rectHeight(s);
  HRGN opaque = CreateRectRgn(0, 0, 0, 0);
  // Source rows and columns that fall outside the image are skipped.
  for (int32_t y = std::max<int32_t>(s.top, 0); y < std::min<int32_t>(s.bottom, height_); ++y) {
    // Each source row maps to rounded destination rows: with sy 2 and s.top 0, row 3 gives top
    // d.top+6 and bottom d.top+8.
    const int32_t top = d.top + int32_t((y - s.top) * sy + 0.5);
    const int32_t bottom = d.top + int32_t((y + 1 - s.top) * sy + 0.5);
    for (int32_t x = std::max<int32_t>(s.left, 0); x < std::min<int32_t>(s.right, width_);) {
      if (isTransparentWhite(pixels, x, y)) {
        ++x;
        continue;
      }
      int32_t end = x + 1;
      while (end < std::min<int32_t>(s.right, width_) && !isTransparentWhite(pixels, end, y)) ++end;
      HRGN run = CreateRectRgn(d.left + int32_t((x - s.left) * sx + 0.5), top,
                               d.left + int32_t((end - s.left) * sx + 0.5), bottom);
      CombineRgn(opaque, opaque, run, RGN_OR);
      DeleteObject(run);
      x = end;
    }
  }
  // Region coordinates are device units: the clip follows the viewport.
  POINT origin = {0, 0};
  GetViewportOrgEx(dc, &origin);
  OffsetRgn(opaque, origin.x, origin.y);
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn gives 1 only when the DC has a clip; otherwise the clip is removed again
  // afterwards.
  const bool hadClip = GetClipRgn(dc, saved) == 1;
  // RGN_AND keeps any clip already in place.
  ExtSelectClipRgn(dc, opaque, RGN_AND);
  drawOpaque(dc, s, d);
  SelectClipRgn(dc, hadClip ? saved : nullptr);
  DeleteObject(saved);
  DeleteObject(opaque);
  return true;
}

// Per-pixel alpha from the mask image: 255 minus the mask's grey.
bool Image::drawBlended(HDC dc, const RECT& s, const RECT& d) {
  AlphaBlendRoutine blend = alphaBlend();
  if (!blend) return false;
  const DibImage mask = mask_->snapshot();
  DibImage premultiplied;
  premultiplied.width = width_;
  premultiplied.height = height_;
  premultiplied.depth = 32;
  // Pixels are combined with the mask into premultiplied 32-bit words, which become a 32-bit
  // section.
  const std::vector<uint32_t> words = premultipliedWithMask(snapshot(), &mask);
  premultiplied.pixels.resize(words.size() * 4);
  std::memcpy(premultiplied.pixels.data(), words.data(), premultiplied.pixels.size());
  uint8_t* bits = nullptr;
  HBITMAP section = newDibSection(premultiplied, &bits);
  if (!section) return false;
  {
    BitmapDC source(dc, section);
    // AC_SRC_ALPHA with a constant alpha of 255 makes each pixel's own alpha decide the blend.
    const BLENDFUNCTION f = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    blend(dc, d.left, d.top, rectWidth(d), rectHeight(d), source.get(), s.left, s.top, rectWidth(s),
          rectHeight(s), f);
  }
  DeleteObject(section);
  return true;
}

HGLOBAL Image::exportPackedDib() const {
  DibImage pixels = snapshot();
  if (!bitmap_) return nullptr;
  if (exportsAt24_) {
    DibImage wide;
    wide.width = width_;
    wide.height = height_;
    wide.depth = 24;
    wide.pixels.assign(size_t(wide.rowBytes()) * size_t(height_), 0);
    for (int32_t y = 0; y < height_; ++y)
      for (int32_t x = 0; x < width_; ++x) {
        const uint8_t* p = pixels.pixels.data() + size_t(y) * size_t(rowBytes_) + 2 * size_t(x);
        // Each 16-bit pixel is read little-endian; blue is bits 0 to 4, green 5 to 9 and red 10 to
        // 14, and expand5 widens each to 8 bits.
        const uint32_t v = uint32_t(p[0] | p[1] << 8);
        uint8_t* q = wide.pixels.data() + size_t(y) * size_t(wide.rowBytes()) + 3 * size_t(x);
        q[0] = expand5(v);
        q[1] = expand5(v >> 5);
        q[2] = expand5(v >> 10);
      }
    pixels = std::move(wide);
  }
  const std::vector<uint8_t> packed = packedDib(pixels);
  // In describe, the block lives until the last endDescription frees it.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, packed.size());
  if (!block) return nullptr;
  void* p = GlobalLock(block);
  std::memcpy(p, packed.data(), packed.size());
  GlobalUnlock(block);
  return block;
}

bool Image::lockPixels(PixelMemory* out) {
  if (!bits_) return false;
  GdiFlush();  // drawing still queued must land before the pixels are lent
  ++pixelLocks_;
  // The stamp is bumped on both lock and unlock because the borrower may write pixels while
  // holding them.
  ++stamp_;
  *out = {bits_, rowBytes_, depth_, width_, height_};
  return true;
}

void Image::unlockPixels() {
  // Unbalanced unlocks do not drive the count below zero.
  if (pixelLocks_ > 0) --pixelLocks_;
  ++stamp_;
}

void Image::describe(PictureDescription* out) {
  addRef();
  // Nested descriptions share one export block, built by the first of them.
  if (descriptionLocks_++ == 0) exportBlock_ = exportPackedDib();
  out->kind = exportBlock_ ? 5 : 0;
  out->data = exportBlock_;
  out->width = width_;
  out->height = height_;
}

void Image::endDescription() {
  // An end without a matching describe does nothing and releases nothing.
  if (descriptionLocks_ <= 0) return;
  if (--descriptionLocks_ == 0 && exportBlock_) {
    GlobalFree(exportBlock_);
    exportBlock_ = nullptr;
  }
  // Matches the reference that describe took.
  release();
}

}  // namespace quil
