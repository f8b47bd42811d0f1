/*
 * Tab handling for one top-level window. focusOrder rebuilds, on every press, the list of native
 * control windows that can take the focus now, in the order of the window's control dictionary.
 * moveFocusOnTab finds the focused control in that list and steps forward or back with wraparound.
 * A control hidden, disabled or closed since the last press therefore drops out at once.
 */
#include "focus_order.h"

#include <commctrl.h>

#include <cstring>
#include <vector>

#include "control_dictionary.h"
#include "language_objects.h"
#include "pane.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/object_model.h"
#include "view_window.h"

namespace quil {

namespace {

// Native controls that take the keyboard focus; a group box is a button
// only by class and takes none.
bool takesFocus(HWND h) {
  char cls[32] = "";
  GetClassNameA(h, cls, sizeof cls);
  if (_stricmp(cls, "Button") == 0)
    return (GetWindowLongA(h, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX;
  for (const char* kind :
       {"ComboBox", "Edit", "ListBox", "ScrollBar", WC_TABCONTROLA, TRACKBAR_CLASSA})
    if (_stricmp(cls, kind) == 0) return true;
  return false;
}

std::vector<HWND> focusOrder(WindowObject* window) {
  std::vector<HWND> order;
  if (!window->controls) return order;
  ClassRecord* control = findBuiltInClass("Control");
  for (int32_t i = 0; i < window->controls->count(); ++i) {
    Object* o = window->controls->at(i);
    if (!isInstanceOf(o, control)) continue;
    SubPane* pane = asControl(o)->pane;
    if (pane && !pane->closing && pane->hwnd && pane->shown() && pane->enabled &&
        IsWindowEnabled(pane->hwnd) && takesFocus(pane->hwnd))
      order.push_back(pane->hwnd);
  }
  return order;
}

}  // namespace

bool moveFocusOnTab(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB) return false;
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
  HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  ViewWindow* view = dynamic_cast<ViewWindow*>(applicationPaneOf(root));
  if (!view || view->closing || !view->window()) return false;
  const std::vector<HWND> order = focusOrder(view->window());
  if (order.empty()) return false;
  const HWND focus = GetFocus();
  int32_t at = -1;
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] == focus || IsChild(order[i], focus)) at = int32_t(i);
  const int32_t n = int32_t(order.size());
  const bool back = GetKeyState(VK_SHIFT) < 0;
  // Shift steps back by adding n-1, which avoids a negative remainder: with three controls and the
  // focus on the first, (0+2)%3 gives 2, the last. With the focus outside the list, Tab starts at
  // the first and Shift+Tab at the last.
  const int32_t next = at < 0 ? (back ? n - 1 : 0) : (at + (back ? n - 1 : 1)) % n;
  SetFocus(order[size_t(next)]);
  return true;
}

}  // namespace quil
