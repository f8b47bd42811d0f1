// What the clipboard layer checks in texts other programs put on the
// clipboard, before anything is built from them. A foreign block is only as
// long as its allocation says: a text without its terminator must never be
// read past its end. (Bitmaps are checked where they are read: the picture
// layer's packed-bitmap reader refuses one whose header promises more than
// its block holds.)
#pragma once
#include <cstddef>
#include <cstdint>

namespace quil {

// The length of the text in a block of `size` bytes: up to its first NUL,
// or the whole block when there is none.
size_t boundedTextLength(const uint8_t* data, size_t size);

}  // namespace quil
