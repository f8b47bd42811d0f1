// BMP files and packed device-independent bitmaps, read and written without
// GDI. Readers trust nothing in the bytes: every size and offset is checked
// against the real length, and anything they do not understand (compressed
// pixels, unknown header sizes, odd depths) is refused rather than guessed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dib_image.h"

namespace quil {

// A whole BMP file: the 14-byte file header, then a packed bitmap whose
// pixels start at the header's pixel-data offset. False for anything
// malformed; *out is then unspecified.
bool readBmp(const uint8_t* data, size_t size, DibImage* out);

// A packed bitmap (information header, colour table, pixels straight after
// it), as a global memory block or the clipboard holds one.
bool readPackedDib(const uint8_t* data, size_t size, DibImage* out);

// The packed bitmap of an image: a 40-byte header with positive height
// (rows bottom first), 2834 pixels per metre (72 dots per inch), a colour
// table of exactly the image's colours and its count in the header.
std::vector<uint8_t> packedDib(const DibImage& image);

// The BMP file of an image: file header and packedDib(image).
std::vector<uint8_t> bmpFile(const DibImage& image);

// Reads a BMP file from a path; false when it cannot be read or is malformed.
bool readBmpFile(const std::string& path, DibImage* out);

// Writes a BMP file, replacing an existing one. A failed write removes the
// partial file and returns false: no half image is left behind.
bool writeBmpFile(const std::string& path, const DibImage& image);

}  // namespace quil
