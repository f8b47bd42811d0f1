#include "native_control.h"

#include "mouse_input.h"
#include "pane.h"
#include "top_level_pane.h"
#include "window_procedures.h"

namespace quil {

namespace {

constexpr char kInstance[] = "KQInstance";

WPARAM buttonFlagOf(UINT message) {
  switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      return MK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      return MK_MBUTTON;
  }
  return MK_LBUTTON;
}

LRESULT CALLBACK nativeControlProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Controls inside a control (on a tab page) notify it, not the window.
  LRESULT routed = 0;
  if (routeControlNotification(hwnd, message, wParam, lParam, &routed)) return routed;
  auto* pane = static_cast<SubPane*>(GetPropA(hwnd, kInstance));
  if (!pane || !pane->nativeProcedure) {
    // A closing pane lets go of its control, which keeps this procedure for
    // the few messages of its destruction (putting the control's own
    // procedure back would cost a round trip to the window server for each
    // control of a closing window): the class's procedure answers them.
    return CallWindowProcA(reinterpret_cast<WNDPROC>(GetClassLongPtrA(hwnd, GCLP_WNDPROC)), hwnd,
                           message, wParam, lParam);
  }
  const WNDPROC base = pane->nativeProcedure;
  if (pane->closing) return CallWindowProcA(base, hwnd, message, wParam, lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: {
      PaneHold hold(pane);
      pressMouseAt(pane, hwnd, lParam, recordPress(message, wParam));
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // A pane on top took the press and tracks it: the release is its.
      if (trackingPane()) {
        PaneHold hold(pane);
        releaseMouse(hwnd, lParam);
      }
      break;
  }
  return CallWindowProcA(base, hwnd, message, wParam, lParam);
}

}  // namespace

void adoptNativeControl(SubPane* pane) {
  SetPropA(pane->hwnd, kInstance, pane);
  pane->nativeProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      pane->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&nativeControlProcedure)));
}

bool replayPress(SubPane* pane, int32_t x, int32_t y, uint32_t modifiers) {
  TopLevelPane* top = pane->topLevel();
  if (!pane->hwnd || !pane->nativeProcedure || !top || !top->hwnd) return false;
  POINT p = {x, y};
  MapWindowPoints(top->hwnd, pane->hwnd, &p, 1);
  const UINT message = lastPressMessage();
  WPARAM flags = buttonFlagOf(message);
  if (modifiers & 0x1000) flags |= MK_CONTROL;
  if (modifiers & 0x0200) flags |= MK_SHIFT;
  CallWindowProcA(pane->nativeProcedure, pane->hwnd, message, flags, MAKELPARAM(p.x, p.y));
  return true;
}

}  // namespace quil
