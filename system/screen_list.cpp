#include "screen_list.h"

#include <windows.h>

#include <cstddef>
#include <vector>

#include "runtime/core/class_registry.h"
#include "runtime/core/object_model.h"

namespace quil {

namespace {

constexpr char kListenerClass[] = "KQScreenListener";

std::vector<Object*> gScreens;  // one reference each
HWND gListener = nullptr;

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

void rebuild() {
  for (Object* o : gScreens) unlockObject(o);
  gScreens.clear();
  const int32_t depth = screenDepth();
  EnumDisplayMonitors(nullptr, nullptr, addMonitor, LPARAM(depth));
  if (gScreens.empty()) {
    const RECT whole = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    addScreen(whole, depth);
  }
}

LRESULT CALLBACK listenerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DISPLAYCHANGE) {
    rebuild();
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The system announces a change of the display (a monitor added, removed or
// resized, a new depth) with WM_DISPLAYCHANGE, broadcast to top-level
// windows only: a message-only window never hears it. So the list keeps one
// hidden top-level window of its own, made with the list and kept as long,
// and an application without windows still sees the change.
void openListener() {
  if (gListener) return;
  WNDCLASSA wc{};
  wc.lpfnWndProc = listenerProcedure;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kListenerClass;
  if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return;
  gListener = CreateWindowExA(WS_EX_TOOLWINDOW, kListenerClass, "", WS_POPUP, 0, 0, 0, 0, nullptr,
                              nullptr, wc.hInstance, nullptr);
}

void ensureListed() {
  if (!gScreens.empty()) return;
  openListener();
  rebuild();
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
  ensureListed();
  return int32_t(gScreens.size());
}

Object* screenAt(int32_t index) {
  ensureListed();
  if (index < 0 || size_t(index) >= gScreens.size()) return nullptr;
  lockObject(gScreens[size_t(index)]);
  return gScreens[size_t(index)];
}

}  // namespace quil
