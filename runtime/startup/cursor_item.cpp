#include "cursor_item.h"

#include <cstring>

#include "runtime/core/process_state.h"
#include "resource_store.h"

namespace quil {

void cursorPlanes(const uint8_t* item, uint8_t andPlane[128], uint8_t xorPlane[128]) {
  std::memset(andPlane, 0xFF, 128);
  std::memset(xorPlane, 0x00, 128);
  for (int row = 0; row < 16; ++row) {
    for (int byte = 0; byte < 2; ++byte) {
      const uint8_t image = item[row * 2 + byte];
      const uint8_t mask = item[32 + row * 2 + byte];
      andPlane[row * 4 + byte] = uint8_t(~mask);
      xorPlane[row * 4 + byte] = uint8_t(mask ^ image);
    }
  }
}

HCURSOR loadCursorItem(int32_t item) {
  HANDLE file = nullptr;
  uint32_t position = 0;
  if (!lookupApplicationResource(item, &file, &position)) return nullptr;
  uint8_t bytes[kCursorItemSize];
  DWORD got = 0;
  if (SetFilePointer(file, LONG(position), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
      !ReadFile(file, bytes, sizeof bytes, &got, nullptr) || got != sizeof bytes)
    return nullptr;
  uint8_t andPlane[128], xorPlane[128];
  cursorPlanes(bytes, andPlane, xorPlane);
  const int hotY = (bytes[64] << 8) | bytes[65];
  const int hotX = (bytes[66] << 8) | bytes[67];
  return CreateCursor(gProcess.instance, hotX, hotY, 32, 32, andPlane, xorPlane);
}

}  // namespace quil
