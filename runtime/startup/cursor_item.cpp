/*
 * Reads one fixed-size cursor item from the application's resource store and turns its image, mask
 * and hot spot into a 32x32 platform cursor through cursorPlanes and CreateCursor.
 */
#include "cursor_item.h"

#include <cstring>

#include "resource_store.h"
#include "runtime/base/byte_order.h"
#include "runtime/core/process_state.h"
#include "tools/sdk/image_format.h"

namespace quil {

namespace {
constexpr int kPlaneSide = 32;     // the platform cursor's size
constexpr int kPlaneRowBytes = 4;  // its rows, one bit a pixel
}  // namespace

void cursorPlanes(const uint8_t* item, uint8_t andPlane[128], uint8_t xorPlane[128]) {
  // Outside the item's rows and bytes the planes stay AND 1, XOR 0, which the platform shows as
  // transparent.
  std::memset(andPlane, 0xFF, kPlaneSide * kPlaneRowBytes);
  std::memset(xorPlane, 0x00, kPlaneSide * kPlaneRowBytes);
  for (uint32_t row = 0; row < kCursorSide; ++row) {
    for (uint32_t byte = 0; byte < kCursorRowBytes; ++byte) {
      const uint8_t image = item[kCursorImage + row * kCursorRowBytes + byte];
      const uint8_t mask = item[kCursorMask + row * kCursorRowBytes + byte];
      // Mask 1 clears the AND bit so the pixel is drawn, and XOR then inverts the image bit. Mask
      // 0 keeps AND 1 and passes the image through, so image 1 inverts the screen.
      andPlane[row * kPlaneRowBytes + byte] = uint8_t(~mask);
      xorPlane[row * kPlaneRowBytes + byte] = uint8_t(mask ^ image);
    }
  }
}

HCURSOR loadCursorItem(int32_t item) {
  HANDLE file = nullptr;
  uint32_t position = 0;
  if (!lookupApplicationResource(item, &file, &position)) return nullptr;
  uint8_t bytes[kCursorItemSize];
  DWORD got = 0;
  // A failure to seek, or a read of less than a whole item, gives no cursor rather than a partial
  // one.
  if (SetFilePointer(file, LONG(position), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
      !ReadFile(file, bytes, sizeof bytes, &got, nullptr) || got != sizeof bytes)
    return nullptr;
  uint8_t andPlane[kPlaneSide * kPlaneRowBytes], xorPlane[kPlaneSide * kPlaneRowBytes];
  cursorPlanes(bytes, andPlane, xorPlane);
  // Hot spot coordinates are stored big-endian; CreateCursor takes x before y.
  const int hotY = readBE16(bytes + kCursorHotY);
  const int hotX = readBE16(bytes + kCursorHotX);
  return CreateCursor(gProcess.instance, hotX, hotY, kPlaneSide, kPlaneSide, andPlane, xorPlane);
}

}  // namespace quil
