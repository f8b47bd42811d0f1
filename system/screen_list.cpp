#include "screen_list.h"

#include <windows.h>

#include <cstddef>
#include <vector>

#include "runtime/core/class_registry.h"
#include "runtime/core/object_model.h"

namespace quil {

namespace {

// What the list was built from; a difference in any of these means the
// display changed (a monitor added, removed, moved or resized, or a new
// depth), and the list is built again.
struct DisplayFingerprint {
  int32_t monitors, left, top, width, height, depth;
  bool operator==(const DisplayFingerprint& o) const {
    return monitors == o.monitors && left == o.left && top == o.top && width == o.width &&
           height == o.height && depth == o.depth;
  }
};

std::vector<Object*> gScreens;  // one reference each
DisplayFingerprint gListedFrom{};

// The depth comes from the screen's own device context: monitors enumerated
// without a device context come with none, and a depth read from that is
// not the screen's.
int32_t screenDepth() {
  HDC dc = GetDC(nullptr);
  if (!dc) return 0;
  const int32_t depth = GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL);
  ReleaseDC(nullptr, dc);
  return depth;
}

DisplayFingerprint currentDisplay() {
  return {GetSystemMetrics(SM_CMONITORS),       GetSystemMetrics(SM_XVIRTUALSCREEN),
          GetSystemMetrics(SM_YVIRTUALSCREEN),  GetSystemMetrics(SM_CXVIRTUALSCREEN),
          GetSystemMetrics(SM_CYVIRTUALSCREEN), screenDepth()};
}

void addScreen(const RECT& r, int32_t depth) {
  Object* o = newObjectNamed("Screen");
  auto* s = reinterpret_cast<ScreenObject*>(o);
  s->left = r.left;
  s->top = r.top;
  s->width = r.right - r.left;
  s->height = r.bottom - r.top;
  s->depth = depth;
  gScreens.push_back(o);
}

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM depth) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(monitor, &info)) addScreen(info.rcMonitor, int32_t(depth));
  return TRUE;
}

void rebuild(const DisplayFingerprint& display) {
  for (Object* o : gScreens) unlockObject(o);
  gScreens.clear();
  EnumDisplayMonitors(nullptr, nullptr, addMonitor, LPARAM(display.depth));
  if (gScreens.empty()) {
    const RECT whole = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    addScreen(whole, display.depth);
  }
  gListedFrom = display;
}

void ensureCurrent() {
  const DisplayFingerprint display = currentDisplay();
  if (gScreens.empty() || !(display == gListedFrom)) rebuild(display);
}

int32_t __cdecl screenFieldGetter(Object* o, int32_t offset) {
  return *reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(o) + offset);
}

}  // namespace

void installScreenClass() {
  ClassRecord* c = findBuiltInClass("Screen");
  const struct {
    const char* name;
    uint32_t offset;
  } rows[] = {
      {"Left", offsetof(ScreenObject, left)},   {"Top", offsetof(ScreenObject, top)},
      {"Width", offsetof(ScreenObject, width)}, {"Height", offsetof(ScreenObject, height)},
      {"Depth", offsetof(ScreenObject, depth)},
  };
  for (const auto& r : rows)
    addBuiltInProperty(c, r.name, "Integer", 0, reinterpret_cast<CodeAddress>(&screenFieldGetter),
                       nullptr, r.offset);
}

int32_t screenCount() {
  ensureCurrent();
  return int32_t(gScreens.size());
}

Object* screenAt(int32_t index) {
  ensureCurrent();
  if (index < 0 || size_t(index) >= gScreens.size()) return nullptr;
  lockObject(gScreens[size_t(index)]);
  return gScreens[size_t(index)];
}

}  // namespace quil
