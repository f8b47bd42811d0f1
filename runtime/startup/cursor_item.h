// Cursors of the resource store: a 16x16 one-bit image, its mask and a hot
// spot (tools/sdk/image_format.h), turned into a 32x32 platform cursor.
#pragma once
#include <windows.h>

#include <cstdint>

namespace quil {

// The AND and XOR planes (32 rows of 4 bytes each) for a cursor item:
// transparent everywhere but the top-left 16x16, where mask and image give
// black (1,1), white (1,0) or inverted (0,1).
void cursorPlanes(const uint8_t* item, uint8_t andPlane[128], uint8_t xorPlane[128]);

// Loads item k of the application's resource store as a cursor; null when
// the item is missing or short.
HCURSOR loadCursorItem(int32_t item);

}  // namespace quil
