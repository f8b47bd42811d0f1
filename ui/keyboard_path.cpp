/*
 * Runs the pre-dispatch key path. gOffered holds the character of a default key already shown to
 * the KeyDown handlers, so that keyAlreadyOffered can skip that key's WM_CHAR once.
 */
#include "keyboard_path.h"

#include "default_buttons.h"
#include "focus_order.h"
#include "shortcut_table.h"
#include "top_level_pane.h"

namespace quil {

namespace {

char gOffered = 0;  // the character of the last key offered before dispatch

char defaultKeyCharacter(WPARAM vk) {
  switch (vk) {
    case VK_TAB:
      return '\t';
    case VK_RETURN:
      return '\r';
    case VK_ESCAPE:
      return 27;
  }
  return 0;
}

// The focused control's KeyDown, then the window's; true when one took it.
bool offerToKeyDownHandlers(const MSG& msg, char key) {
  SubPane* focus = applicationPaneAround(msg.hwnd);
  TopLevelPane* window = focus ? focus->topLevel() : nullptr;
  if (!window || window->closing) return false;
  PaneHold hold(window);
  // Set before the handlers run, whether or not they take the key, so the WM_CHAR is skipped even
  // when the key falls through to the default buttons.
  gOffered = key;
  if (focus != window) {
    PaneHold held(focus);
    if (focus->keyDown(key)) return true;
  }
  return !window->closing && window->keyDown(key);
}

}  // namespace

bool offerKeyBeforeDispatch(const MSG& msg) {
  // Each new key press forgets the previous one, so a stale character cannot swallow a later
  // WM_CHAR.
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) gOffered = 0;
  if (offerKeyToShortcuts(msg)) return true;
  if (msg.message != WM_KEYDOWN) return false;
  const char key = defaultKeyCharacter(msg.wParam);
  if (!key) return false;
  if (offerToKeyDownHandlers(msg, key)) return true;
  return offerKeyToDefaultButtons(msg) || moveFocusOnTab(msg);
}

bool keyAlreadyOffered(char key) {
  if (!gOffered || key != gOffered) return false;
  gOffered = 0;
  return true;
}

}  // namespace quil
