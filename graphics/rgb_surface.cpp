/*
 * Lends a picture's pixel memory to an RGBSurface object. Creation takes the image's pixel lock
 * and a reference on the picture, then copies the memory layout into the object's fields. The
 * finalizer gives both back.
 */
#include "rgb_surface.h"

#include "picture_object.h"
#include "runtime/core/object_model.h"

namespace quil {

namespace {
RGBSurfaceObject* asSurface(Object* o) { return reinterpret_cast<RGBSurfaceObject*>(o); }
}  // namespace

Object* newRGBSurface(Object* picture) {
  if (!picture || !asPicture(picture)->image) return nullptr;
  Image* image = asPicture(picture)->image;
  PixelMemory memory;
  if (!image->lockPixels(&memory)) return nullptr;
  if (memory.depth <= 15) {
    // A refused depth still gives the lock back, so every lockPixels has its matching unlock.
    image->unlockPixels();
    return nullptr;
  }
  Object* o = newObjectNamed("RGBSurface");
  RGBSurfaceObject* s = asSurface(o);
  lockObject(picture);
  s->picture = picture;
  s->width = memory.width;
  s->height = memory.height;
  s->base = memory.base;
  s->rowBytes = memory.rowBytes;
  s->depth = memory.depth;
  return o;
}

PixelMemory pixelMemoryOf(Object* surface) {
  const RGBSurfaceObject* s = asSurface(surface);
  return {s->base, s->rowBytes, s->depth, s->width, s->height};
}

void __cdecl finalizeRGBSurface(Object* surface, ClassRecord*) {
  RGBSurfaceObject* s = asSurface(surface);
  if (!s->picture) return;
  // The pixel lock is returned while the picture reference is still held.
  if (Image* image = asPicture(s->picture)->image) image->unlockPixels();
  unlockObject(s->picture);
  // Cleared so that a second finalize does nothing.
  s->picture = nullptr;
}

}  // namespace quil
