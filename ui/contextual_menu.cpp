/*
 * Wraps one Win32 popup menu per ContextualMenu object, created on first use by a row, a separator
 * or Open. Rows get rising command identifiers counted from the items already there. Open runs the
 * menu modally at the cursor and turns the returned identifier back into the row's text for the
 * Action event. gLivePopups counts popups made here less those that Reset destroys.
 */
#include "contextual_menu.h"

#include "runtime/core/object_model.h"
#include "top_level_pane.h"
#include "view_window.h"
#include "window_events.h"

namespace quil {

namespace {

constexpr UINT kFirstRowId = 4000;
constexpr UINT kSeparatorId = 5;
int32_t gLivePopups = 0;

HMENU popupOf(ContextualMenuObject* menu) {
  if (!menu->popup) {
    menu->popup = CreatePopupMenu();
    if (menu->popup) ++gLivePopups;
  }
  return menu->popup;
}

// Separators carry 5, below kFirstRowId, so only rows are counted: after "A", a separator and "B"
// the items hold 4000, 5 and 4001, and the next row gets 4002.
UINT nextRowId(HMENU popup) {
  UINT rows = 0;
  const int n = GetMenuItemCount(popup);
  for (int i = 0; i < n; ++i)
    if (GetMenuItemID(popup, i) >= kFirstRowId) ++rows;
  return kFirstRowId + rows;
}

// The native window that owns the popup: the control's window, else the
// active one, else any of the application's.
HWND ownerOf(ContextualMenuObject* menu) {
  WindowObject* w = menu->control.owner;
  if (w && w->view && w->view->hwnd) return w->view->hwnd;
  if (HWND active = GetActiveWindow()) return active;
  for (TopLevelPane* p : topLevelPanes())
    if (p->hwnd) return p->hwnd;
  return nullptr;
}

}  // namespace

void resetContextualMenu(ContextualMenuObject* menu) {
  if (!menu->popup) return;
  // The count drops only when the menu was really destroyed; the handle is cleared either way, so
  // the next row starts a new popup.
  if (DestroyMenu(menu->popup)) --gLivePopups;
  menu->popup = nullptr;
}

void addContextualRow(ContextualMenuObject* menu, const char* text) {
  if (HMENU p = popupOf(menu)) AppendMenuA(p, MF_STRING, nextRowId(p), text);
}

void addContextualSeparator(ContextualMenuObject* menu) {
  if (HMENU p = popupOf(menu)) AppendMenuA(p, MF_SEPARATOR, kSeparatorId, nullptr);
}

void openContextualMenu(ContextualMenuObject* menu) {
  HMENU popup = popupOf(menu);
  HWND owner = ownerOf(menu);
  if (!popup || !owner) return;
  POINT at;
  GetCursorPos(&at);
  // The menu object is held across the modal loop and the event, so a handler that drops its last
  // reference cannot free it mid-call.
  Object* held = &menu->control.header;
  lockObject(held);
  const UINT chosen = UINT(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                          at.x, at.y, 0, owner, nullptr));
  // The press that opened the menu was released inside it: a pane that was
  // tracking that press hears of the release now.
  if (trackingPane()) {
    POINT p;
    GetCursorPos(&p);
    if (TopLevelPane* top = trackingPane()->topLevel(); top && top->hwnd)
      ScreenToClient(top->hwnd, &p);
    finishTracking(p.x, p.y);
  }
  // With TPM_RETURNCMD a dismissed menu returns 0 and separators return 5, so neither raises
  // Action.
  if (chosen >= kFirstRowId) {
    char text[1025] = {};
    // The zeroed buffer and the 1024-character limit keep the text terminated; a failed read gives
    // an empty string.
    const int n = GetMenuStringA(popup, chosen, text, sizeof(text) - 1, MF_BYCOMMAND);
    StringRecord* row = newString(text, n > 0 ? n : 0);
    raiseEvent(held, "ContextualMenu", "Action", {uint32_t(uintptr_t(row))});
    // The string goes to the event as a 32-bit word; its creation reference is released once the
    // event returns.
    unlockString(row);
  }
  unlockObject(held);
}

int32_t liveContextualMenuCount() { return gLivePopups; }

}  // namespace quil
