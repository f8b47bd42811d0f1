/*
 * Builds and serves Picture objects. BMP bytes, BMP files and stored project data each become an
 * Image, and newPictureOver wraps that Image in a Picture. Saving goes back out through the
 * image's packed export. The Graphics and Mask objects are each made once and kept in the
 * Picture's fields. Every later request hands the caller one more reference through lockObject,
 * while the Picture keeps its own.
 */
#include "picture_object.h"

#include "bmp_format.h"
#include "graphics_object.h"
#include "runtime/core/object_model.h"

namespace quil {

Object* newPictureOver(Image* image) {
  if (!image) return nullptr;
  Object* o = newObjectNamed("Picture");
  asPicture(o)->image = image;
  return o;
}

Object* newPictureFromBmp(const uint8_t* bytes, size_t size) {
  DibImage bitmap;
  if (!readBmp(bytes, size, &bitmap)) return nullptr;
  // A null from newCopy passes through newPictureOver as nil, so no Picture is made without an
  // image.
  return newPictureOver(Image::newCopy(bitmap));
}

Object* newPictureFromBmpFile(const std::string& path) {
  DibImage bitmap;
  if (!readBmpFile(path, &bitmap)) return nullptr;
  return newPictureOver(Image::newCopy(bitmap));
}

bool savePictureAsBmp(Object* picture, const std::string& path) {
  if (!picture || !asPicture(picture)->image) return false;
  Image* image = asPicture(picture)->image;
  // The file holds what an export gives: 16-bit stored pixels at 24 bits.
  HGLOBAL block = image->exportPackedDib();
  if (!block) return false;
  const auto* packed = static_cast<const uint8_t*>(GlobalLock(block));
  DibImage bitmap;
  const bool read = readPackedDib(packed, GlobalSize(block), &bitmap);
  GlobalUnlock(block);
  // The block is given back whether or not the read succeeded, and a failed read skips the file
  // write entirely.
  GlobalFree(block);
  return read && writeBmpFile(path, bitmap);
}

Object* pictureGraphics(Object* picture) {
  if (!picture) return nullptr;
  PictureObject* p = asPicture(picture);
  if (!p->image || !p->image->drawingSurface()) return nullptr;
  if (!p->graphics) p->graphics = newGraphicsObject(p->image->drawingSurface(), false);
  lockObject(p->graphics);
  return p->graphics;
}

Object* pictureMask(Object* picture) {
  if (!picture) return nullptr;
  PictureObject* p = asPicture(picture);
  if (!p->image) return nullptr;
  if (!p->mask) {
    if (!p->image->maskImage()) {
      Image* mask = Image::newBlank(p->image->width(), p->image->height(), 8);
      if (!mask) return nullptr;
      p->image->setMaskImage(mask);
      mask->release();  // the image holds it now
    }
    Image* mask = p->image->maskImage();
    // The Picture made next takes this added reference, while the image keeps the one it holds.
    mask->addRef();
    p->mask = newPictureOver(mask);
    // Black through a context of its own, discarded afterwards: a fresh
    // mask leaves the picture fully opaque.
    DrawingContext context(mask->drawingSurface(), false);
    context.setForeColour(0);
    context.fillRect(0, 0, mask->width(), mask->height());
  }
  lockObject(p->mask);
  return p->mask;
}

void adoptStoredPictureData(Object* picture, size_t available) {
  PictureObject* p = asPicture(picture);
  const auto* data = reinterpret_cast<const uint8_t*>(p->image);
  // A null address leaves the picture without an image. Otherwise newStored's result, which may
  // itself be null, replaces the address.
  p->image = data ? Image::newStored(data, available) : nullptr;
}

}  // namespace quil
