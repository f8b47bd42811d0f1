#include "shortcut_table.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "control_panes.h"
#include "language_objects.h"
#include "menu_bar.h"
#include "menu_dispatch.h"
#include "runtime/base/case_fold.h"
#include "runtime/core/object_model.h"
#include "shortcut_text.h"
#include "top_level_pane.h"

namespace quil {

namespace {

struct Entry {
  uint32_t kind;
  uintptr_t target;
  int32_t tabIndex;
  std::string text;
  uint32_t modifiers;
  uint32_t virtualKey;  // 0: matches nothing
};

std::vector<Entry> gEntries;  // newest first

uint32_t keyboardModifiers() {
  uint32_t m = 0;
  if (GetKeyState(VK_CONTROL) < 0) m |= kShortcutControl;
  if (GetKeyState(VK_SHIFT) < 0) m |= kShortcutShift;
  if (GetKeyState(VK_MENU) < 0) m |= kShortcutAlt;
  return m;
}

SubPane* paneOfNative(HWND h) { return applicationPaneOf(h); }

bool usable(SubPane* p) { return p && !p->closing && p->enabled && p->shown(); }

// Presses the button as a click would: focus, then its press notification.
void pressButton(SubPane* pane) {
  SetFocus(pane->hwnd);
  bool handled = false;
  pane->notification(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(pane->hwnd), BN_CLICKED),
                     LPARAM(pane->hwnd), &handled);
}

void selectTab(SubPane* pane, int32_t tab) {
  if (SendMessageA(pane->hwnd, TCM_GETCURSEL, 0, 0) == tab) return;
  SetFocus(pane->hwnd);
  SendMessageA(pane->hwnd, TCM_SETCURSEL, WPARAM(tab), 0);
  // Selecting by message sends no notification: the pane hears it here.
  NMHDR change = {pane->hwnd, UINT_PTR(GetDlgCtrlID(pane->hwnd)), UINT(TCN_SELCHANGE)};
  bool handled = false;
  pane->notification(WM_NOTIFY, change.idFrom, LPARAM(&change), &handled);
}

// Presses a control inside its bounds (its centre), as a click there would.
void pressControl(Object* control) {
  SubPane* pane = asControl(control)->pane;
  if (!usable(pane)) return;
  PaneHold hold(pane);
  const int32_t x = (pane->bounds.left + pane->bounds.right) / 2;
  const int32_t y = (pane->bounds.top + pane->bounds.bottom) / 2;
  pane->mouseDown(x, y, 0);
  // A pane that took the press tracks it; the release reaches it as a
  // click's would.
  if (trackingPane()) finishTracking(x, y);
  ReleaseCapture();
}

// A control of a window that a modal window blocks takes no shortcut: the
// key goes on to the modal window, as a click on the control would be
// refused.
bool blocked(SubPane* p) {
  TopLevelPane* top = p ? p->topLevel() : nullptr;
  return top && top->hwnd && blockedByModal(top->hwnd);
}

bool act(const Entry& e) {
  switch (e.kind) {
    case kShortcutForMenuItem: {
      // The grey state is decided afresh, as opening the menu would.
      runEnablingPass();
      MenuItemObject* item = itemOfCommand(uint32_t(e.target));
      if (item && item->enabled) runMenuCommand(item->commandId, false);
      return true;
    }
    case kShortcutForPushButton:
      if (SubPane* p = paneOfNative(HWND(e.target)); blocked(p)) {
        return false;
      } else if (usable(p)) {
        PaneHold hold(p);
        pressButton(p);
      }
      return true;
    case kShortcutForTabControl:
      if (SubPane* p = paneOfNative(HWND(e.target)); blocked(p)) {
        return false;
      } else if (usable(p)) {
        PaneHold hold(p);
        selectTab(p, e.tabIndex);
      }
      return true;
    case kShortcutForControl: {
      Object* control = reinterpret_cast<Object*>(e.target);
      if (blocked(asControl(control)->pane)) return false;
      lockObject(control);
      if (asControl(control)->enabled && asControl(control)->visible) pressControl(control);
      unlockObject(control);
      return true;
    }
  }
  return false;
}

}  // namespace

bool resolveShortcutText(const std::string& text, uint32_t* modifiers, uint32_t* virtualKey) {
  std::string_view key;
  *virtualKey = 0;
  if (!splitShortcutText(text, modifiers, &key)) return false;
  if (uint32_t vk = virtualKeyOfName(key)) {
    *virtualKey = vk;
    return true;
  }
  if (key.size() != 1) return false;
  // A character: where the layout puts it, with the Shift it needs.
  const SHORT scan = VkKeyScanA(key[0]);
  if (scan == -1 || LOBYTE(scan) == 0xFF) return false;
  *virtualKey = LOBYTE(scan);
  if (HIBYTE(scan) & 1) *modifiers |= kShortcutShift;
  return true;
}

void addShortcut(uint32_t kind, uintptr_t target, int32_t tabIndex, const std::string& text) {
  gEntries.erase(
      std::remove_if(gEntries.begin(), gEntries.end(),
                     [&](const Entry& e) { return e.kind == kind && e.target == target; }),
      gEntries.end());
  Entry e{kind, target, tabIndex, text, 0, 0};
  if (!resolveShortcutText(text, &e.modifiers, &e.virtualKey)) e.virtualKey = 0;
  gEntries.insert(gEntries.begin(), e);
}

void removeShortcutsOf(uint32_t commandId) {
  gEntries.erase(std::remove_if(gEntries.begin(), gEntries.end(),
                                [&](const Entry& e) {
                                  return e.kind == kShortcutForMenuItem && e.target == commandId;
                                }),
                 gEntries.end());
}

void removeShortcutsFor(uint32_t kind, uintptr_t target) {
  gEntries.erase(
      std::remove_if(gEntries.begin(), gEntries.end(),
                     [&](const Entry& e) { return e.kind == kind && e.target == target; }),
      gEntries.end());
}

void clearShortcuts() { gEntries.clear(); }
size_t shortcutCount() { return gEntries.size(); }

static const Entry* findEntry(uint32_t modifiers, uint32_t virtualKey) {
  for (const Entry& e : gEntries)
    if (e.virtualKey == virtualKey && e.modifiers == modifiers) return &e;
  return nullptr;
}

bool runShortcut(uint32_t modifiers, uint32_t virtualKey) {
  const Entry* e = findEntry(modifiers, virtualKey);
  if (!e) return false;
  const Entry found = *e;  // acting may change the table
  return act(found);
}

bool offerKeyToShortcuts(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  const uint32_t vk = uint32_t(msg.wParam);
  if (isModifierOrLockKey(vk)) return false;
  // Most keys are no shortcut: the table answers that before the keyboard
  // state or the window server is asked anything (each is a round trip
  // under Wine).
  if (std::none_of(gEntries.begin(), gEntries.end(),
                   [vk](const Entry& e) { return e.virtualKey == vk; }))
    return false;
  const uint32_t modifiers = keyboardModifiers();
  if (!findEntry(modifiers, vk)) return false;
  SubPane* pane = applicationPaneAround(msg.hwnd);
  if (!pane || !pane->topLevel()) return false;
  return runShortcut(modifiers, vk);
}

}  // namespace quil
