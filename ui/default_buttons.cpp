#include "default_buttons.h"

#include "push_button.h"
#include "top_level_pane.h"

namespace quil {

namespace {

bool pressable(const PushButtonPane* p) { return !p->closing && p->enabled && p->shown(); }

// The first pressable push button in pane order (depth first) for which
// `wanted` holds.
template <class Wanted>
PushButtonPane* firstButton(SubPane* root, const Wanted& wanted) {
  for (SubPane* c = root ? root->firstChild : nullptr; c; c = c->next) {
    if (auto* b = dynamic_cast<PushButtonPane*>(c); b && pressable(b) && wanted(b)) return b;
    if (PushButtonPane* inner = firstButton(c, wanted)) return inner;
  }
  return nullptr;
}

void showFrame(SubPane* root, const PushButtonPane* chosen) {
  for (SubPane* c = root->firstChild; c; c = c->next) {
    if (auto* b = dynamic_cast<PushButtonPane*>(c)) b->showAsDefault(b == chosen);
    showFrame(c, chosen);
  }
}

bool anyModifierHeld() {
  return GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0 || GetKeyState(VK_SHIFT) < 0;
}

}  // namespace

PushButtonPane* findDefaultButton(SubPane* root) {
  return firstButton(root, [](const PushButtonPane* b) { return b->isDefault(); });
}

PushButtonPane* findCancelButton(SubPane* root) {
  return firstButton(root, [](const PushButtonPane* b) { return b->isCancel(); });
}

void refreshDefaultFrame(TopLevelPane* window, SubPane* focused) {
  if (!window || window->closing) return;
  auto* focusedButton = dynamic_cast<PushButtonPane*>(focused);
  showFrame(window, focusedButton ? focusedButton : findDefaultButton(window));
}

bool offerKeyToDefaultButtons(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  if (msg.wParam != VK_RETURN && msg.wParam != VK_ESCAPE) return false;
  SubPane* focus = applicationPaneAround(msg.hwnd);
  TopLevelPane* window = focus ? focus->topLevel() : nullptr;
  if (!window || window->closing || anyModifierHeld()) return false;
  PaneHold hold(window);
  if (msg.wParam == VK_ESCAPE) {
    PushButtonPane* cancel = findCancelButton(window);
    if (!cancel) return false;
    PaneHold held(cancel);
    cancel->press();
    return true;
  }
  // Return, in a window with a default button: the focused push button
  // (which shows the default frame), else the default button; the key then
  // goes on to the window as any other key does.
  PushButtonPane* target = findDefaultButton(window);
  if (!target) return false;
  if (auto* focused = dynamic_cast<PushButtonPane*>(focus); focused && pressable(focused))
    target = focused;
  PaneHold held(target);
  target->press();
  return false;
}

}  // namespace quil
