// Entry points of the Window class: its property accessors and the window
// operations compiled code calls. Each converts and checks its arguments;
// a Window whose pane is gone makes operations do nothing and getters
// answer from the object's fields (0 for what only a pane knows).
#include <windows.h>

#include "control_dictionary.h"
#include "menu_bar.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "view_window.h"
#include "window_description.h"
#include "window_operations.h"

using namespace quil;

namespace {

// Every entry point below goes through this. A null object gives null, so each one can test a
// single pointer and do nothing, or answer 0, when there is no window.
WindowObject* window(Object* o) { return o ? asWindow(o) : nullptr; }

// Null unless the object, its view and the view's native handle all exist. The entries that need
// the native window test only this result.
HWND nativeOf(Object* o) {
  WindowObject* w = window(o);
  return w && w->view ? w->view->hwnd : nullptr;
}

// Reads the cursor now rather than from the last mouse message, then maps it into client
// coordinates. With the cursor at screen (500, 300) and the client origin at screen (100, 80), x
// is 400 and y is 220. Without a native window it answers 0.
int32_t mouseCoordinate(Object* o, bool vertical) {
  HWND h = nativeOf(o);
  if (!h) return 0;
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(h, &p);
  return vertical ? p.y : p.x;
}

}  // namespace

extern "C" {

void __cdecl RuntimeShowWindow(Object* o) {
  if (WindowObject* w = window(o)) showWindow(w);
}

void __cdecl RuntimeHideWindow(Object* o) {
  if (WindowObject* w = window(o)) hideWindow(w);
}

// Closing goes to the view, so a window without one is left untouched. Show and hide, by contrast,
// still record their state on the object.
void __cdecl RuntimeCloseWindow(Object* o) {
  if (WindowObject* w = window(o); w && w->view) requestClose(w->view);
}

// Returns only when runModal's loop ends: once the window has lost its view, or when the message
// loop quits.
void __cdecl RuntimeShowModal(Object* o) {
  if (WindowObject* w = window(o)) runModal(w);
}

void __cdecl formRefresh(Object* o) {
  if (HWND h = nativeOf(o)) {
    // TRUE erases the background as well. UpdateWindow then paints at once instead of waiting for
    // the next WM_PAINT.
    InvalidateRect(h, nullptr, TRUE);
    UpdateWindow(h);
  }
}

void __cdecl formRefreshRect(Object* o, int32_t left, int32_t top, int32_t width, int32_t height) {
  if (HWND h = nativeOf(o)) {
    // Width and height become right and bottom edges, so left 10 and width 50 give right 60. This
    // only invalidates; painting happens when the loop next dispatches WM_PAINT.
    RECT r = {left, top, left + width, top + height};
    InvalidateRect(h, &r, TRUE);
  }
}

int32_t __cdecl getWindowCount(void) {
  int32_t n = 0;
  for (TopLevelPane* p : topLevelPanes())
    if (p->hwnd) ++n;
  return n;
}

// Walks the native top-level windows frontmost first and counts only those that belong to a
// ViewWindow, so index 0 is the frontmost of them. A negative or too large index never matches,
// and the result is null.
Object* __cdecl getWindow(int32_t index) {
  // Native z-order, frontmost first.
  int32_t n = 0;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    for (ViewWindow* v : viewWindows()) {
      if (v->hwnd != h) continue;
      if (n++ == index) {
        // The caller gets a locked reference and must release it.
        lockObject(&v->window()->header);
        return &v->window()->header;
      }
    }
  }
  return nullptr;
}

int32_t __cdecl windowControlCountGetter(Object* o) {
  WindowObject* w = window(o);
  return w && w->controls ? w->controls->count() : 0;
}

Object* __cdecl windowControl(Object* o, int32_t position) {
  WindowObject* w = window(o);
  Object* c = w && w->controls ? w->controls->at(position) : nullptr;
  // Locked for the caller, as in getWindow. What an out-of-range position yields is decided by at.
  lockObject(c);
  return c;
}

int32_t __cdecl windowMouseXGetter(Object* o) { return mouseCoordinate(o, false); }
int32_t __cdecl windowMouseYGetter(Object* o) { return mouseCoordinate(o, true); }
int32_t __cdecl getterWinHWND(Object* o) { return int32_t(uintptr_t(nativeOf(o))); }
int32_t __cdecl windowWindowPtrGetter(Object* o) { return int32_t(uintptr_t(nativeOf(o))); }

// Answers the recorded state, which showWindow and hideWindow set even when there is no pane.
int32_t __cdecl WindowVisibleGetter(Object* o) { return window(o) ? window(o)->visible : 0; }
void __cdecl WindowVisibleSetter(Object* o, int32_t, int32_t visible) {
  if (WindowObject* w = window(o)) visible ? showWindow(w) : hideWindow(w);
}

// which is the row parameter from kWindowRows: 0 Left, 1 Top, 2 Width, 3 Height. It answers from
// the object's bounds, so it works without a pane; any other value gives 0.
int32_t __cdecl windowPosGetter(Object* o, int32_t which) {
  WindowObject* w = window(o);
  if (!w) return 0;
  switch (which) {
    case 0:
      return w->bounds.left;
    case 1:
      return w->bounds.top;
    case 2:
      return w->bounds.width();
    case 3:
      return w->bounds.height();
  }
  return 0;
}
void __cdecl windowPosSetter(Object* o, int32_t which, int32_t value) {
  if (WindowObject* w = window(o)) setWindowPosition(w, which, value);
}

int32_t __cdecl windowPlacementGetter(Object* o) { return window(o) ? window(o)->placement : 0; }
void __cdecl windowPlacementSetter(Object* o, int32_t, int32_t v) {
  if (WindowObject* w = window(o)) w->placement = v;
}

String* __cdecl windowTitleGetter(Object* o) {
  return window(o) ? sharedString(window(o)->title) : nullptr;
}
void __cdecl windowTitleSetter(Object* o, int32_t, String* title) {
  if (WindowObject* w = window(o)) setWindowTitle(w, title);
}

int32_t __cdecl windowFrameGetter(Object* o) { return window(o) ? window(o)->frame : 0; }
void __cdecl windowFrameSetter(Object* o, int32_t, int32_t v) {
  // Frames outside 0..7 would pick no native style: they are kept out.
  if (WindowObject* w = window(o); w && v >= 0 && v <= 7) w->frame = v;
}

// Each generated setter stores 1 for any nonzero value, so True as -1 and a stray 5 both read back
// as 1. The getters answer 0 for a null object.
#define QUIL_WINDOW_BYTE(getter, setter, field)                                  \
  int32_t __cdecl getter(Object* o) { return window(o) ? window(o)->field : 0; } \
  void __cdecl setter(Object* o, int32_t, int32_t v) {                           \
    if (WindowObject* w = window(o)) w->field = v ? 1 : 0;                       \
  }
QUIL_WINDOW_BYTE(windowCloseBoxGetter, windowCloseBoxSetter, closeBox)
QUIL_WINDOW_BYTE(windowGrowIconGetter, windowGrowIconSetter, growIcon)
QUIL_WINDOW_BYTE(windowZoomIconGetter, windowZoomIconSetter, zoomIcon)
#undef QUIL_WINDOW_BYTE

int32_t __cdecl windowMenusVisibleGetter(Object* o) {
  return window(o) ? window(o)->menuBarVisible : 0;
}
void __cdecl windowMenusVisibleSetter(Object* o, int32_t, int32_t visible) {
  WindowObject* w = window(o);
  if (!w) return;
  w->menuBarVisible = visible ? 1 : 0;
  // The active window's choice shows at once; others' at their activation.
  if (w->view && w->view->hwnd && GetActiveWindow() == w->view->hwnd) showMenuBar(visible != 0);
}

int32_t __cdecl windowHasBackColorGetter(Object* o) {
  return window(o) ? window(o)->hasBackColor : 0;
}
void __cdecl windowHasBackColorSetter(Object* o, int32_t, int32_t v) {
  if (WindowObject* w = window(o)) setWindowHasBackColor(w, v != 0);
}

int32_t __cdecl windowBackColorGetter(Object* o) { return window(o) ? window(o)->backColor : 0; }
void __cdecl windowBackColorSetter(Object* o, int32_t, int32_t rgb) {
  if (WindowObject* w = window(o)) setWindowBackColor(w, rgb);
}

int32_t __cdecl windowFullScreenGetter(Object* o) { return window(o) ? window(o)->fullScreen : 0; }
void __cdecl windowFullScreenSetter(Object* o, int32_t, int32_t on) {
  if (WindowObject* w = window(o)) setFullScreen(w, on != 0);
}

Object* __cdecl windowBackdropGetter(Object* o) {
  Object* b = window(o) ? window(o)->backdrop : nullptr;
  lockObject(b);
  return b;
}
void __cdecl windowBackdropSetter(Object* o, int32_t, Object* picture) {
  WindowObject* w = window(o);
  if (!w) return;
  // Locking the new picture before unlocking the old one keeps a reassignment of the same picture
  // from dropping its last lock in between.
  lockObject(picture);
  unlockObject(w->backdrop);
  w->backdrop = picture;
  // Repaints the whole client area so the new backdrop shows.
  if (HWND h = nativeOf(o)) InvalidateRect(h, nullptr, TRUE);
}

void __cdecl windowBalloonHelpSetter(Object* o, int32_t, String* text) {
  WindowObject* w = window(o);
  if (!w) return;
  // Same lock-before-unlock order as the backdrop setter, for the same reason.
  lockString(text);
  unlockString(w->balloonHelp);
  w->balloonHelp = text;
}

void __cdecl formMouseCursorSetter(Object* o, int32_t, Object* cursor) {
  WindowObject* w = window(o);
  if (!w) return;
  lockObject(cursor);
  unlockObject(w->mouseCursor);
  w->mouseCursor = cursor;
  // The view keeps the native cursor handle for its own lookups. Without a view, only the object
  // changes.
  if (w->view) w->view->cursor = cursorHandle(cursor);
}

}  // extern "C"
