// What the clipboard layer checks in blocks other programs put on the
// clipboard, before anything is built from them. A foreign block is only as
// long as its allocation says: a text without its terminator or a bitmap
// whose header promises more rows than the block holds must never be read
// past its end.
#pragma once
#include <cstddef>
#include <cstdint>

namespace quil {

// The length of the text in a block of `size` bytes: up to its first NUL,
// or the whole block when there is none.
size_t boundedTextLength(const uint8_t* data, size_t size);

// Whether a packed bitmap (information header, optional bit masks, colour
// table, pixels) of `size` bytes is one the picture layer may be given: a
// known header size, positive width, non-zero height, one plane, a bit count
// of 1, 4, 8, 16, 24 or 32, uncompressed pixels (or bit masks at 16 and 32),
// a colour table no larger than the depth allows, a pixel count within the
// picture layer's limit, and everything inside the block.
bool isAcceptablePackedDib(const uint8_t* data, size_t size);

}  // namespace quil
