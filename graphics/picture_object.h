// The language's Picture object: the Transparent value, the image, and the
// Graphics and Mask made on first request. Pictures made here are what the
// other subsystems get (files read BMP pictures, the clipboard its bitmaps).
#pragma once
#include <cstdint>
#include <string>

#include "picture_image.h"
#include "runtime/core/class_record.h"

namespace quil {

struct PictureObject {
  Object header;
  int32_t transparent;
  Image* image;      // one reference, or none
  Object* graphics;  // kept once made
  Object* mask;      // kept once made
};
static_assert(sizeof(PictureObject) == 40, "Picture instances are 40 bytes");

inline PictureObject* asPicture(Object* o) { return reinterpret_cast<PictureObject*>(o); }

// A new Picture (one reference) over the image, taking the caller's
// reference on the image; nil for a null image.
Object* newPictureOver(Image* image);

// Pictures from BMP bytes or files; nil when they cannot be read.
Object* newPictureFromBmp(const uint8_t* bytes, size_t size);
Object* newPictureFromBmpFile(const std::string& path);
// Writes the picture as a BMP file; false (and no partial file) on failure.
bool savePictureAsBmp(Object* picture, const std::string& path);

// The picture's Graphics (one more reference), or nil without an image or
// a drawable one.
Object* pictureGraphics(Object* picture);
// The picture behind Mask (one more reference), made black on first request.
Object* pictureMask(Object* picture);

// A picture project item becomes a Picture over a stored image: called by
// start-up with the Picture object it made, whose fields hold the
// transparent word and the address of the item's picture data.
void adoptStoredPictureData(Object* picture, size_t available);

}  // namespace quil
