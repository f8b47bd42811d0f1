// The Picture and RGBSurface classes and the picture services of plug-ins,
// as compiled code and plug-ins call them. Nil pictures and pictures
// without an image give 0 or nil; nothing here raises.
#include <windows.h>

#include <cstring>

#include "bmp_format.h"
#include "graphics_object.h"
#include "picture_object.h"
#include "rgb_surface.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"

using namespace quil;

namespace {

// A nil picture gives null, and so does a Picture whose image its finalizer has already released.
Image* imageOf(Object* picture) { return picture ? asPicture(picture)->image : nullptr; }

}  // namespace

extern "C" {

Object* __cdecl newPicture(int32_t width, int32_t height, int32_t depth) {
  // newBlank turns depth 2 into 4 and 32 into 24, and gives null for unsupported depths or sizes;
  // the Picture is made over whatever it gives.
  return newPictureOver(Image::newBlank(width, height, depth));
}

int32_t __cdecl pictureWidthGetter(Object* picture) {
  Image* image = imageOf(picture);
  return image ? image->width() : 0;
}

int32_t __cdecl pictureHeightGetter(Object* picture) {
  Image* image = imageOf(picture);
  return image ? image->height() : 0;
}

int32_t __cdecl pictureTransparentGetter(Object* picture) {
  return picture ? asPicture(picture)->transparent : 0;
}

void __cdecl pictureTransparentSetter(Object* picture, int32_t, int32_t value) {
  // Any integer is stored; drawing treats every nonzero value as transparent.
  if (picture) asPicture(picture)->transparent = value;
}

Object* __cdecl pictureGraphicsGetter(Object* picture) { return pictureGraphics(picture); }

Object* __cdecl pluginPictureGraphicsGetter(Object* picture) { return pictureGraphics(picture); }

Object* __cdecl pictureRGBSurfaceGetter(Object* picture) { return newRGBSurface(picture); }

int32_t __cdecl rgbSurfaceGetPixel(Object* surface, int32_t x, int32_t y) {
  return surface ? int32_t(readSurfacePixel(pixelMemoryOf(surface), x, y)) : 0;
}

void __cdecl rgbSurfaceSetPixel(Object* surface, int32_t x, int32_t y, int32_t colour) {
  if (surface) writeSurfacePixel(pixelMemoryOf(surface), x, y, uint32_t(colour));
}

// Gives 1 when the picture has an image and 0 otherwise, including for nil.
int32_t __cdecl pictureImageCountGetter(Object* picture) { return imageOf(picture) ? 1 : 0; }

// Without frame sets (picture files of several images are not read here)
// every index gives the same image.
Object* __cdecl pictureIndexedImage(Object* picture, int32_t) {
  Image* image = imageOf(picture);
  if (!image) return nullptr;
  // The new Picture shares the image, so it takes its own reference, which its finalizer later
  // releases.
  image->addRef();
  return newPictureOver(image);
}

Object* __cdecl pictureMaskGetter(Object* picture) { return pictureMask(picture); }

void __cdecl lockPictureDescription(Object* picture, void* out) {
  auto* description = static_cast<PictureDescription*>(out);
  if (!description) return;
  Image* image = imageOf(picture);
  // With no image the description is zeroed and no reference is taken, so the matching unlock does
  // nothing.
  if (!image) {
    *description = {0, nullptr, 0, 0};
    return;
  }
  // describe adds a reference and, on the first of any nested locks, builds the export block;
  // unlockPictureDescription must follow to drop both.
  image->describe(description);
}

void __cdecl unlockPictureDescription(Object* picture) {
  if (Image* image = imageOf(picture)) image->endDescription();
}

void __cdecl drawPicturePrimitive(void* deviceContext, Object* picture, const void* rectangle,
                                  int32_t transparent) {
  HDC dc = static_cast<HDC>(deviceContext);
  const auto* r = static_cast<const RECT*>(rectangle);
  Image* image = imageOf(picture);
  if (!dc || !image || !r) return;
  const RECT source = {0, 0, image->width(), image->height()};
  // The whole image is drawn into the caller's rectangle; a raster printer takes the clip-region
  // path for transparency because it cannot be read back.
  image->drawScaled(dc, source, *r, transparent != 0,
                    GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER);
}

void __cdecl QUILPictureClearCache(Object*) {}

Object* __cdecl QUILBuildPictureFromDIB(void* globalBlock, int32_t freeBlock) {
  HGLOBAL block = static_cast<HGLOBAL>(globalBlock);
  if (!block) return nullptr;
  Object* picture = nullptr;
  if (const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block))) {
    DibImage bitmap;
    // The DIB is copied into a new image, so the block may be freed afterwards; a block that
    // cannot be read gives nil.
    if (readPackedDib(bytes, GlobalSize(block), &bitmap))
      picture = newPictureOver(Image::newCopy(bitmap));
    GlobalUnlock(block);
  }
  // The block is freed whenever the caller asks, even when reading it failed.
  if (freeBlock) GlobalFree(block);
  return picture;
}

Object* __cdecl QUILBuildPictureFromPictureDescription(const void*) { return nullptr; }

// Printing waits for printer setup: the entry points are linked and give nil.
Object* __cdecl RuntimeOpenPrinterDialog(Object*) { return nullptr; }
Object* __cdecl RuntimeOpenPrinter(Object*) { return nullptr; }
void __cdecl RuntimeGraphicsNextPage(Object*) {}

}  // extern "C"
