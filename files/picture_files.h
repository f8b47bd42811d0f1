// Pictures read from and written to folder items. The files layer owns the
// folder item's side (a nil item, the ".bmp" name rule, the item taking the
// new path); the picture formats belong to the graphics layer, which sits
// beside this one. Start-up joins the two by handing over the graphics
// layer's reader and writer, so neither subsystem reaches into the other.
#pragma once
#include <string>

#include "runtime/core/class_record.h"

namespace quil {

struct PictureFileFormats {
  // A new Picture (one reference) from the BMP file at the path, or nil.
  Object* (*readBmp)(const std::string& path) = nullptr;
  // Writes the picture as a BMP file; false, leaving no partial file, on failure.
  bool (*writeBmp)(Object* picture, const std::string& path) = nullptr;
};

// Until this is called, opening a picture gives nil and saving writes nothing.
void setPictureFileFormats(const PictureFileFormats& formats);

// Whether the path names a BMP file: it ends in ".bmp", letter case ignored.
bool isBmpPath(const std::string& path);

}  // namespace quil
