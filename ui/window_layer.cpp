/*
 * Starts the window layer once and hands the main loop its hooks: showing pending windows,
 * answering whether any window is open, asking every window before closing all, and polling the
 * mouse. The mouse hooks share module state that only trackMouse changes. That state is the last
 * poll time, the top-level pane last under the mouse (on which a reference is held), and the last
 * client point.
 */
#include "window_layer.h"

#include <windows.h>

#include "keyboard_path.h"
#include "menu_classes.h"
#include "runtime/core/loop_services.h"
#include "view_window.h"
#include "window_classes.h"
#include "window_layer_classes.h"

namespace quil {

namespace {

DWORD gLastPoll = 0;
TopLevelPane* gUnderMouse = nullptr;  // the window the mouse was last over
POINT gLastPoint = {-1, -1};

void showPending() {
  for (ViewWindow* v : viewWindows())
    if (v->hwnd && v->window()->visible && !IsWindowVisible(v->hwnd)) ShowWindow(v->hwnd, SW_SHOW);
}

bool anyOpen() {
  for (TopLevelPane* p : topLevelPanes())
    if (p->hwnd) return true;
  return false;
}

bool everyWindowAgrees() {
  // Iterates over a copy, so the loop stays valid if the window list changes while cancelsClose
  // runs. The first window that cancels makes the answer false and stops the walk.
  for (ViewWindow* v : std::vector<ViewWindow*>(viewWindows())) {
    if (!v->closed && cancelsClose(v)) return false;
  }
  return true;
}

TopLevelPane* topLevelAt(POINT screen) {
  HWND h = WindowFromPoint(screen);
  if (!h) return nullptr;
  // GA_ROOT maps a point over a child control to its top-level window, which is what the pane list
  // holds.
  HWND root = GetAncestor(h, GA_ROOT);
  for (TopLevelPane* p : topLevelPanes())
    if (p->hwnd == root) return p;
  return nullptr;
}

// At most every 20 ms: drags go to the tracking pane; otherwise the window
// under the mouse hears of entering, moving and leaving.
void trackMouse() {
  const DWORD now = GetTickCount();
  // Unsigned subtraction keeps the interval right across a tick-counter wrap. With the last poll
  // at 0xFFFFFFF0 and now at 5, the difference is 21, so polling resumes.
  if (now - gLastPoll < 20) return;
  gLastPoll = now;
  POINT screen;
  if (!GetCursorPos(&screen)) return;
  if (SubPane* tracking = trackingPane()) {
    TopLevelPane* top = tracking->topLevel();
    if (!top || !top->hwnd) return;
    PaneHold hold(tracking);
    POINT p = screen;
    ScreenToClient(top->hwnd, &p);
    tracking->mouseDrag(p.x, p.y);
    return;
  }
  TopLevelPane* over = topLevelAt(screen);
  // The reference on the previous pane is dropped on every change. mouseExited runs first, but
  // only if that pane had seen the mouse enter.
  if (over != gUnderMouse) {
    if (gUnderMouse && gUnderMouse->mouseInside) {
      gUnderMouse->mouseInside = false;
      PaneHold hold(gUnderMouse);
      gUnderMouse->mouseExited();
      gUnderMouse->release();
    } else if (gUnderMouse) {
      gUnderMouse->release();
    }
    gUnderMouse = over;
    if (over) over->addRef();
  }
  if (!over || over->closing) return;
  POINT p = screen;
  ScreenToClient(over->hwnd, &p);
  RECT client;
  GetClientRect(over->hwnd, &client);
  // Over the caption or frame, the pane hears nothing.
  if (!PtInRect(&client, p)) return;
  PaneHold hold(over);
  if (!over->mouseInside) {
    over->mouseInside = true;
    over->mouseEntered();
  }
  // Move events are raised only for a changed point, so a still mouse raises none.
  if (p.x != gLastPoint.x || p.y != gLastPoint.y) {
    gLastPoint = p;
    if (!over->closing) over->mouseMoved(p.x, p.y);
  }
}

}  // namespace

void startWindowLayer() {
  static bool done = false;
  if (done) return;
  done = true;
  registerWindowClasses();
  installWindowLayerClasses();
  installMenuClasses();
  WindowLayerHooks hooks;
  hooks.showPendingWindows = showPending;
  hooks.anyWindowOpen = anyOpen;
  hooks.frameExists = [] { return false; };
  hooks.allowClose = everyWindowAgrees;
  hooks.closeAllWindows = closeAllViewWindows;
  hooks.wantsMousePolling = [] { return !viewWindows().empty() || trackingPane() != nullptr; };
  hooks.trackMouse = trackMouse;
  hooks.offerMessage = [](MSG* msg) { return offerKeyBeforeDispatch(*msg); };
  setWindowLayerHooks(std::move(hooks));
}

}  // namespace quil
