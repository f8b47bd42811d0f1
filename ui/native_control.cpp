#include "native_control.h"

#include <unordered_map>

#include "mouse_input.h"
#include "pane.h"
#include "top_level_pane.h"
#include "window_procedures.h"

namespace quil {

namespace {

constexpr char kInstance[] = "KQInstance";

// The subclassed controls, found without asking the window server (each
// GetProp is a round trip under Wine, and the procedure runs for every
// message of every control). An entry outlives its pane until the
// control's last message: the control keeps this procedure to the end.
struct Adopted {
  SubPane* pane;  // null once the pane has let go
  WNDPROC base;   // the control's own procedure
};
std::unordered_map<HWND, Adopted> gAdopted;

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
  const auto found = gAdopted.find(hwnd);
  if (found == gAdopted.end()) {
    return CallWindowProcA(reinterpret_cast<WNDPROC>(GetClassLongPtrA(hwnd, GCLP_WNDPROC)), hwnd,
                           message, wParam, lParam);
  }
  const WNDPROC base = found->second.base;
  SubPane* pane = found->second.pane;
  if (message == WM_NCDESTROY) gAdopted.erase(found);
  // A closing pane lets go of its control, which keeps this procedure for
  // the few messages of its destruction (putting the control's own
  // procedure back would cost a round trip to the window server for each
  // control of a closing window).
  if (!pane || pane->closing) return CallWindowProcA(base, hwnd, message, wParam, lParam);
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
  gAdopted[pane->hwnd] = {pane, pane->nativeProcedure};
}

void letGoOfNativeControl(SubPane* pane) {
  if (!pane->hwnd || !pane->nativeProcedure) return;
  RemovePropA(pane->hwnd, kInstance);
  if (const auto found = gAdopted.find(pane->hwnd); found != gAdopted.end())
    found->second.pane = nullptr;
}

SubPane* nativeControlPane(HWND hwnd) {
  const auto found = gAdopted.find(hwnd);
  return found == gAdopted.end() ? nullptr : found->second.pane;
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
