/*
 * Carries out what the Window entry points ask for: placing, showing, hiding, moving, resizing,
 * titling, colouring, full screen and modal runs. Most operations record the change on the
 * WindowObject and touch the native window only when a view with a handle exists, so settings made
 * before a pane exists are kept. Bounds are content-area rectangles in 16-bit coordinates.
 */
#include "window_operations.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "keyboard_path.h"
#include "runtime/core/loop_services.h"
#include "runtime/core/object_model.h"
#include "view_window.h"
#include "window_description.h"

namespace quil {

namespace {

// Free space divided by divisor, never below 0. With screen 1024, size 400 and divisor 2 the
// result is 312; a 1200-wide window gives 0.
int16_t centredOffset(int32_t screen, int32_t size, int32_t divisor) {
  return int16_t(std::max(0, (screen - size) / divisor));
}

void moveNative(WindowObject* w) {
  ViewWindow* v = w->view;
  if (!v || !v->hwnd) return;
  const Rect16& r = w->bounds;
  // Bounds hold the client area. AdjustWindowRectEx widens it by the current style's frame,
  // caption and menu, so the client area lands where bounds say.
  RECT outer = {r.left, r.top, r.right, r.bottom};
  AdjustWindowRectEx(&outer, DWORD(GetWindowLongA(v->hwnd, GWL_STYLE)), GetMenu(v->hwnd) != nullptr,
                     DWORD(GetWindowLongA(v->hwnd, GWL_EXSTYLE)));
  SetWindowPos(v->hwnd, nullptr, outer.left, outer.top, outer.right - outer.left,
               outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void placeWindow(WindowObject* w, int32_t placement) {
  const int32_t width = w->bounds.width(), height = w->bounds.height();
  int16_t dx = 0, dy = 0;
  // Placements 1 to 3 centre the window horizontally and put a quarter of the free height above
  // it: screen height 768 and window height 300 give 117. Unknown placements put the window at 0,
  // 0.
  switch (placement) {
    case 0:
      dx = 4;
      dy = 100;
      break;
    case 1:
    case 2:
    case 3:
      dx = centredOffset(GetSystemMetrics(SM_CXSCREEN), width, 2);
      dy = centredOffset(GetSystemMetrics(SM_CYSCREEN), height, 4);
      break;
    case 4:
      dx = 10;
      dy = 50;
      break;
    default:
      break;
  }
  // Rect16 is built as top, left, bottom, right. content and savedBounds follow, so leaving full
  // screen later returns to this rectangle.
  w->bounds = {dy, dx, int16_t(dy + height), int16_t(dx + width)};
  w->content = w->bounds;
  w->savedBounds = w->bounds;
}

void showWindow(WindowObject* w) {
  w->visible = 1;
  if (!w->view || !w->view->hwnd) return;
  ShowWindow(w->view->hwnd, SW_SHOW);
  SetForegroundWindow(w->view->hwnd);
  if (w->fullScreen) setFullScreen(w, true);
}

void hideWindow(WindowObject* w) {
  w->visible = 0;
  if (w->view && w->view->hwnd) ShowWindow(w->view->hwnd, SW_HIDE);
}

void setWindowPosition(WindowObject* w, int32_t which, int32_t value) {
  // While the window is full screen with a pane, its bounds are the monitor's, so position changes
  // are ignored rather than recorded.
  if (w->fullScreen && w->view) return;
  Rect16 r = w->bounds;
  const int16_t v = clampToGeometry(value);
  switch (which) {
    case 0:
      // Moving keeps the size: left 10 and width 200, with a new Left of 50, give right 250.
      // Widths and heights below 0 become 0.
      r.right = int16_t(v + r.width());
      r.left = v;
      break;
    case 1:
      r.bottom = int16_t(v + r.height());
      r.top = v;
      break;
    case 2:
      r.right = int16_t(r.left + std::max<int16_t>(v, 0));
      break;
    case 3:
      r.bottom = int16_t(r.top + std::max<int16_t>(v, 0));
      break;
    default:
      return;
  }
  w->bounds = r;
  w->content = r;
  moveNative(w);
}

void setWindowTitle(WindowObject* w, StringRecord* title) {
  lockString(title);
  unlockString(w->title);
  w->title = title;
  if (w->view && w->view->hwnd) {
    w->view->title.assign(reinterpret_cast<const char*>(stringBytes(title)),
                          size_t(stringLength(title)));
    SetWindowTextA(w->view->hwnd, w->view->title.c_str());
  }
}

void setWindowBackColor(WindowObject* w, int32_t rgb) {
  w->backColor = rgb;
  // Converted to Win32's byte order and pushed to the view only while the window uses a back
  // colour; otherwise it is just stored.
  if (w->view && w->hasBackColor) w->view->setBackColor(swapRedBlue(uint32_t(rgb)), true);
}

void setWindowHasBackColor(WindowObject* w, bool has) {
  w->hasBackColor = has;
  if (w->view) w->view->setBackColor(swapRedBlue(uint32_t(w->backColor)), has);
}

void setFullScreen(WindowObject* w, bool on) {
  ViewWindow* v = w->view;
  if (!v || !v->hwnd) {
    w->fullScreen = on;
    return;
  }
  if (on) {
    // Bounds are saved only on the first switch, so a second call does not overwrite them with the
    // monitor rectangle.
    if (!w->fullScreen) w->savedBounds = w->bounds;
    w->fullScreen = 1;
    RECT r = {w->bounds.left, w->bounds.top, w->bounds.right, w->bounds.bottom};
    MONITORINFO mi = {};
    mi.cbSize = sizeof mi;
    GetMonitorInfoA(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi);
    const RECT& s = mi.rcMonitor;
    w->bounds = {int16_t(s.top), int16_t(s.left), int16_t(s.bottom), int16_t(s.right)};
    moveNative(w);  // caption and frame end up outside the screen
  } else if (w->fullScreen) {
    w->fullScreen = 0;
    w->bounds = w->savedBounds;
    moveNative(w);
  }
}

void runModal(WindowObject* w) {
  // Locked so the object stays alive while handlers run inside the loop.
  lockObject(&w->header);
  showWindow(w);
  MSG msg;
  while (w->view) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(int(msg.wParam));  // the outer loop must see it too
      break;
    }
    // Keys reach shortcuts, KeyDown handlers, default buttons and the focus
    // order as they do in the main loop.
    if (!offerKeyBeforeDispatch(msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    destroyDeferredObjects();
  }
  unlockObject(&w->header);
}

}  // namespace quil
