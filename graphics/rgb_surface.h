// RGBSurface: a picture's pixels lent for direct access. The surface holds
// the picture and the image's pixel lock for as long as it lives.
#pragma once
#include <cstdint>

#include "pixel_rules.h"
#include "runtime/core/class_record.h"

namespace quil {

struct RGBSurfaceObject {
  Object header;
  Object* picture;  // one reference
  int32_t width;
  int32_t height;
  uint8_t* base;
  int32_t rowBytes;
  int32_t depth;
};
static_assert(sizeof(RGBSurfaceObject) == 48, "RGBSurface instances are 48 bytes");

// A new RGBSurface over the picture's pixels; nil for nil, for images that
// lend no pixels and for depths below 16.
Object* newRGBSurface(Object* picture);
PixelMemory pixelMemoryOf(Object* surface);
// The class finalizer: gives the pixels back and releases the picture.
void __cdecl finalizeRGBSurface(Object* surface, ClassRecord*);

}  // namespace quil
