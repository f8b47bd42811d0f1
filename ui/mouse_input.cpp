#include "mouse_input.h"

#include <windowsx.h>

#include "runtime/core/process_state.h"
#include "top_level_pane.h"

namespace quil {

namespace {
UINT gLastPress = WM_LBUTTONDOWN;
}  // namespace

// Modifiers of a button message. Control and Shift come from the message's
// own flags; Alt and the Windows keys are not among them, so they are read
// from the thread's key state, which is the state as of this message. One
// GetKeyboardState answers both in a single round trip to the window server
// (under Wine each key-state query is one). The word is also recorded
// process-wide for the keyboard object.
uint32_t recordPress(UINT message, WPARAM flags) {
  gLastPress = message;
  uint32_t m = 0;
  if (flags & MK_CONTROL) m |= 0x1000;
  if (flags & MK_SHIFT) m |= 0x0200;
  BYTE keys[256];
  if (GetKeyboardState(keys)) {
    if (keys[VK_MENU] & 0x80) m |= 0x0800;
    if ((keys[VK_LWIN] | keys[VK_RWIN]) & 0x80) m |= 0x0100;
  }
  gProcess.modifiers = m;
  return m;
}

UINT lastPressMessage() { return gLastPress; }

void pressMouse(TopLevelPane* window, int32_t x, int32_t y, uint32_t modifiers) {
  PaneHold hold(window);
  window->mouseDown(x, y, modifiers);
  if (trackingPane() && !(GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_RBUTTON) < 0)) {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(window->hwnd, &p);
    finishTracking(p.x, p.y);
  }
}

void pressMouseAt(SubPane* pane, HWND hwnd, LPARAM clientPoint, uint32_t modifiers) {
  TopLevelPane* top = pane->topLevel();
  if (!top || !top->hwnd) return;
  POINT p = {GET_X_LPARAM(clientPoint), GET_Y_LPARAM(clientPoint)};
  MapWindowPoints(hwnd, top->hwnd, &p, 1);
  pressMouse(top, p.x, p.y, modifiers);
}

void releaseMouse(HWND hwnd, LPARAM clientPoint) {
  SubPane* p = trackingPane();
  if (!p) return;
  TopLevelPane* top = p->topLevel();
  POINT pt = {GET_X_LPARAM(clientPoint), GET_Y_LPARAM(clientPoint)};
  if (top && top->hwnd) MapWindowPoints(hwnd, top->hwnd, &pt, 1);
  finishTracking(pt.x, pt.y);
}

// The topmost shown pane at the point, at the deepest level, shows its own
// cursor or the arrow; with no pane there the window's cursor (or the
// arrow) shows.
HCURSOR cursorAt(TopLevelPane* window, int32_t x, int32_t y) {
  SubPane* p = window->childAt(x, y);
  if (!p) return window->cursor ? window->cursor : LoadCursorA(nullptr, IDC_ARROW);
  while (SubPane* inner = p->childAt(x, y)) p = inner;
  return p->cursor ? p->cursor : LoadCursorA(nullptr, IDC_ARROW);
}

}  // namespace quil
