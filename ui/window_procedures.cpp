#include "window_procedures.h"

#include <windowsx.h>

#include <algorithm>

#include "keyboard_path.h"
#include "menu_dispatch.h"
#include "mouse_input.h"
#include "native_control.h"
#include "runtime/core/process_state.h"
#include "top_level_pane.h"

namespace quil {

namespace {

TopLevelPane* topLevelOf(HWND hwnd) { return dynamic_cast<TopLevelPane*>(paneOfWindow(hwnd)); }

SubPane* paneOfControl(HWND control) {
  if (!control) return nullptr;
  if (SubPane* p = nativeControlPane(control)) return p;  // without a server round trip
  return static_cast<SubPane*>(GetPropA(control, "KQInstance"));
}

// A key message, rarer than a click (whose flags carry control and shift),
// asks the keyboard state for all four modifiers.
void recordKeyModifiers() {
  uint32_t m = 0;
  if (GetKeyState(VK_CONTROL) < 0) m |= 0x1000;
  if (GetKeyState(VK_SHIFT) < 0) m |= 0x0200;
  if (GetKeyState(VK_MENU) < 0) m |= 0x0800;
  if (GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0) m |= 0x0100;
  gProcess.modifiers = m;
}

// The back colour's brush for controls drawn on a window with a back colour.
LRESULT controlColour(TopLevelPane* window, HDC dc) {
  if (!window->controlBrush) window->controlBrush = CreateSolidBrush(window->backColor);
  SetBkMode(dc, TRANSPARENT);
  return LRESULT(window->controlBrush);
}

void fillBackground(TopLevelPane* window, HWND hwnd, HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  if (window->hasBackColor) {
    HBRUSH b = CreateSolidBrush(window->backColor);
    FillRect(dc, &r, b);
    DeleteObject(b);
  } else {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  }
}

void limitSizing(TopLevelPane* window, HWND hwnd, WPARAM edge, RECT* r) {
  int32_t minW, minH, maxW, maxH;
  window->sizeLimits(&minW, &minH, &maxW, &maxH);
  // The limits are content sizes: add what frame, caption and menu take.
  RECT frame = {0, 0, 0, 0};
  AdjustWindowRectEx(&frame, DWORD(GetWindowLongA(hwnd, GWL_STYLE)), GetMenu(hwnd) != nullptr,
                     DWORD(GetWindowLongA(hwnd, GWL_EXSTYLE)));
  const int32_t extraW = frame.right - frame.left, extraH = frame.bottom - frame.top;
  const int32_t w =
      std::clamp<int32_t>(r->right - r->left, minW + extraW, std::max(minW, maxW) + extraW);
  const int32_t h =
      std::clamp<int32_t>(r->bottom - r->top, minH + extraH, std::max(minH, maxH) + extraH);
  if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
    r->left = r->right - w;
  else
    r->right = r->left + w;
  if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
    r->top = r->bottom - h;
  else
    r->bottom = r->top + h;
}

}  // namespace

bool routeControlNotification(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  HWND control = nullptr;
  switch (message) {
    case WM_COMMAND:
      control = HWND(lParam);
      break;
    case WM_NOTIFY:
      control = reinterpret_cast<NMHDR*>(lParam)->hwndFrom;
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      control = HWND(lParam);
      break;
    case WM_DRAWITEM:
      control = reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem;
      break;
    default:
      return false;
  }
  SubPane* pane = paneOfControl(control);
  if (!pane) return false;
  PaneHold hold(pane);
  bool handled = false;
  *result = pane->notification(message, wParam, lParam, &handled);
  return handled;
}

LRESULT CALLBACK topLevelWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT routed = 0;
  if (routeControlNotification(hwnd, message, wParam, lParam, &routed)) return routed;
  TopLevelPane* window = topLevelOf(hwnd);
  if (!window || window->closing) return DefWindowProcA(hwnd, message, wParam, lParam);
  PaneHold hold(window);
  switch (message) {
    case WM_MOVE:
      window->moved();
      return 0;
    case WM_SIZE: {
      // A minimised window reports an empty client area: nothing to anchor.
      if (wParam == SIZE_MINIMIZED) return 0;
      const int32_t w = LOWORD(lParam), h = HIWORD(lParam);
      const int32_t dx = w - window->lastClient.width(), dy = h - window->lastClient.height();
      window->lastClient = {0, 0, int16_t(h), int16_t(w)};
      if (dx || dy) window->resized(dx, dy);
      return 0;
    }
    case WM_SIZING:
      limitSizing(window, hwnd, wParam, reinterpret_cast<RECT*>(lParam));
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        // Answering 0 skips the default focus: keys must reach the window.
        if (!IsChild(hwnd, GetFocus())) SetFocus(hwnd);
        window->activate();
      } else {
        window->deactivate();
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      window->paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CLOSE:
      window->closeRequest();
      return 0;
    case WM_COMMAND:
      // Without a control handle: a menu item (controls were routed above).
      if (lParam == 0 && HIWORD(wParam) <= 1) {
        runMenuCommand(LOWORD(wParam), false);
        return 0;
      }
      break;
    case WM_INITMENU:
      runEnablingPass();
      return 0;
    case WM_ERASEBKGND:
      fillBackground(window, hwnd, HDC(wParam));
      return 1;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      if (window->hasBackColor) return controlColour(window, HDC(wParam));
      break;
    case WM_MOUSEACTIVATE:
      if (blockedByModal(hwnd)) {
        MessageBeep(0);
        return MA_NOACTIVATEANDEAT;
      }
      break;
    case WM_CHAR:
      recordKeyModifiers();
      if (!keyAlreadyOffered(char(wParam))) window->keyDown(char(wParam));
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        SetCursor(cursorAt(window, p.x, p.y));
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      pressMouse(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), recordPress(message, wParam));
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      releaseMouse(hwnd, lParam);
      return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK paneWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT routed = 0;
  if (routeControlNotification(hwnd, message, wParam, lParam, &routed)) return routed;
  SubPane* pane = paneOfWindow(hwnd);
  if (!pane || pane->closing) return DefWindowProcA(hwnd, message, wParam, lParam);
  PaneHold hold(pane);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      // The pane draws in window coordinates.
      SetViewportOrgEx(dc, -pane->bounds.left, -pane->bounds.top, nullptr);
      SetTextAlign(dc, TA_BASELINE);
      pane->draw(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      pressMouseAt(pane, hwnd, lParam, recordPress(message, wParam));
      return 1;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      releaseMouse(hwnd, lParam);
      break;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: {
      TopLevelPane* top = pane->topLevel();
      if (top && top->hasBackColor && pane->tabKey == 0) return controlColour(top, HDC(wParam));
      break;
    }
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace quil
