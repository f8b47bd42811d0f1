#include "window_procedures.h"

#include <windowsx.h>

#include <algorithm>

#include "menu_dispatch.h"
#include "runtime/core/process_state.h"
#include "top_level_pane.h"

namespace quil {

namespace {

TopLevelPane* topLevelOf(HWND hwnd) { return dynamic_cast<TopLevelPane*>(paneOfWindow(hwnd)); }

SubPane* paneOfControl(HWND control) {
  return control ? static_cast<SubPane*>(GetPropA(control, "KQInstance")) : nullptr;
}

// Modifiers of a button message. Control and Shift come from the message's
// own flags; Alt and the Windows keys are not among them, so they are read
// from the thread's key state, which is the state as of this message. One
// GetKeyboardState answers both in a single round trip to the window server
// (under Wine each key-state query is one; a click's dispatch is otherwise
// cheap). The word is also recorded process-wide for the keyboard object.
uint32_t modifiersOf(WPARAM flags) {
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

// A key message is rarer than a click: all four modifiers are asked for.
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

// The pane that would receive a click at the point decides the cursor: the
// topmost shown pane there, at the deepest level, shows its own cursor or
// the arrow; with no pane there the window's cursor (or the arrow) shows.
HCURSOR cursorAt(TopLevelPane* window, int32_t x, int32_t y) {
  SubPane* p = window->childAt(x, y);
  if (!p) return window->cursor ? window->cursor : LoadCursorA(nullptr, IDC_ARROW);
  while (SubPane* inner = p->childAt(x, y)) p = inner;
  return p->cursor ? p->cursor : LoadCursorA(nullptr, IDC_ARROW);
}

void pressMouse(TopLevelPane* window, int32_t x, int32_t y, uint32_t modifiers) {
  PaneHold hold(window);
  window->mouseDown(x, y, modifiers);
  // A release that arrived while MouseDown ran finishes the tracking here.
  if (trackingPane() && !(GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_RBUTTON) < 0)) {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(window->hwnd, &p);
    finishTracking(p.x, p.y);
  }
}

// The tracking pane's release, in window coordinates of its top level.
void releaseMouse(HWND hwnd, LPARAM lParam) {
  SubPane* p = trackingPane();
  if (!p) return;
  TopLevelPane* top = p->topLevel();
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (top && top->hwnd) MapWindowPoints(hwnd, top->hwnd, &pt, 1);
  finishTracking(pt.x, pt.y);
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
      window->keyDown(char(wParam));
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
      pressMouse(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), modifiersOf(wParam));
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
    case WM_RBUTTONDBLCLK: {
      TopLevelPane* top = pane->topLevel();
      if (!top) return 1;
      const uint32_t modifiers = modifiersOf(wParam);
      POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      MapWindowPoints(hwnd, top->hwnd, &p, 1);
      pressMouse(top, p.x, p.y, modifiers);
      return 1;
    }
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
