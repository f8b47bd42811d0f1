// The PushButton control. Its pane is the native push button itself (with
// BS_NOTIFY, so that focus changes reach the run-time and move the default
// frame); the caption's mnemonic registers an Alt shortcut that presses it.
#include "push_button.h"

#include <cctype>
#include <cstddef>
#include <string>

#include "default_buttons.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "shortcut_table.h"
#include "standard_controls.h"
#include "top_level_pane.h"
#include "window_events.h"

namespace quil {

namespace {

PushButtonObject* button(Object* o) { return reinterpret_cast<PushButtonObject*>(o); }

constexpr TextLayout kLayout = {uint32_t(offsetof(PushButtonObject, caption)),
                                uint32_t(offsetof(PushButtonObject, style))};

// The character after the first single ampersand ("&&" shows one ampersand
// and marks nothing); 0 when there is none.
char mnemonicOf(std::string_view text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return text[i + 1];
  }
  return 0;
}

PushButtonPane* buttonPaneOf(Object* o) {
  return o ? dynamic_cast<PushButtonPane*>(asControl(o)->pane) : nullptr;
}

void __cdecl createPushButtonPane(Object* o) {
  PushButtonPane* pane = new PushButtonPane();
  if (!placeTextControl(pane, o, "BUTTON", BS_PUSHBUTTON | BS_NOTIFY, kLayout)) {
    delete pane;
    return;
  }
  // The pane has no way back to its object until the window attaches it,
  // so the frame is given here: to this button when no default button
  // comes before it.
  TopLevelPane* top = pane->topLevel();
  if (button(o)->isDefault && top && !findDefaultButton(top)) pane->showAsDefault(true);
}

void __cdecl finalizePushButton(Object* o, ClassRecord*) { releaseTextFields(o, kLayout); }

int32_t __cdecl flagGetter(Object* o, int32_t which) {
  if (!o) return 0;
  return which == 0 ? button(o)->isDefault : button(o)->isCancel;
}

void __cdecl flagSetter(Object* o, int32_t which, int32_t on) {
  if (!o) return;
  (which == 0 ? button(o)->isDefault : button(o)->isCancel) = on ? 1 : 0;
  if (which != 0) return;
  if (PushButtonPane* p = buttonPaneOf(o))
    if (TopLevelPane* top = p->topLevel()) {
      PaneHold hold(top);
      refreshDefaultFrame(top, nullptr);
    }
}

}  // namespace

PushButtonPane::~PushButtonPane() {
  if (shortcutFor_) removeShortcutsFor(kShortcutForPushButton, uintptr_t(shortcutFor_));
}

bool PushButtonPane::isDefault() const {
  Object* o = control();
  return o && button(o)->isDefault;
}

bool PushButtonPane::isCancel() const {
  Object* o = control();
  return o && button(o)->isCancel;
}

LRESULT PushButtonPane::notification(UINT message, WPARAM wParam, LPARAM, bool* handled) {
  *handled = false;
  if (message != WM_COMMAND || closing) return 0;
  switch (HIWORD(wParam)) {
    case BN_CLICKED:
      *handled = true;
      press();
      return 0;
    case BN_SETFOCUS:
    case BN_KILLFOCUS:
      *handled = true;
      if (TopLevelPane* top = topLevel()) {
        PaneHold hold(top);
        refreshDefaultFrame(top, HIWORD(wParam) == BN_SETFOCUS ? this : nullptr);
      }
      return 0;
  }
  return 0;
}

void PushButtonPane::textChanged(std::string_view text) {
  TextControlPane::textChanged(text);
  if (!hwnd) return;
  if (shortcutFor_) removeShortcutsFor(kShortcutForPushButton, uintptr_t(shortcutFor_));
  shortcutFor_ = nullptr;
  if (const char key = mnemonicOf(text)) {
    shortcutFor_ = hwnd;
    addShortcut(kShortcutForPushButton, uintptr_t(hwnd), 0,
                std::string("Alt+") + char(std::toupper(static_cast<unsigned char>(key))));
  }
}

void PushButtonPane::press() {
  Object* o = control();
  if (!o || closing || !enabled || !asControl(o)->enabled) return;
  lockObject(o);  // a handler may close the window and release the control
  raiseEvent(o, "PushButton", "Action");
  unlockObject(o);
}

void PushButtonPane::showAsDefault(bool on) {
  if (on == looksDefault_ || !hwnd) return;
  looksDefault_ = on;
  SendMessageA(hwnd, BM_SETSTYLE, (on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY, TRUE);
  // Some button procedures take the message's word as the whole style and
  // drop BS_NOTIFY; without it the focus changes would no longer arrive.
  const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  if (!(style & BS_NOTIFY)) SetWindowLongA(hwnd, GWL_STYLE, style | BS_NOTIFY);
}

void __cdecl pushPushButton(Object* o) {
  if (!o) return;
  if (PushButtonPane* p = buttonPaneOf(o)) {
    PaneHold hold(p);
    p->press();
  } else if (asControl(o)->enabled) {
    lockObject(o);
    raiseEvent(o, "PushButton", "Action");
    unlockObject(o);
  }
}

int32_t __cdecl pushButtonDefaultGetter(Object* o, int32_t) { return flagGetter(o, 0); }
void __cdecl pushButtonDefaultSetter(Object* o, int32_t, int32_t on) { flagSetter(o, 0, on); }
int32_t __cdecl pushButtonCancelGetter(Object* o, int32_t) { return flagGetter(o, 1); }
void __cdecl pushButtonCancelSetter(Object* o, int32_t, int32_t on) { flagSetter(o, 1, on); }

void installPushButtonClass() {
  ClassRecord* c = findBuiltInClass("PushButton");
  c->finalizer = reinterpret_cast<CodeAddress>(&finalizePushButton);
  addCaptionProperty(c, "Caption", kLayout.caption);
  addBuiltInProperty(c, "Default", "Boolean", 0,
                     reinterpret_cast<CodeAddress>(&pushButtonDefaultGetter),
                     reinterpret_cast<CodeAddress>(&pushButtonDefaultSetter), 0);
  addBuiltInProperty(c, "Cancel", "Boolean", 0,
                     reinterpret_cast<CodeAddress>(&pushButtonCancelGetter),
                     reinterpret_cast<CodeAddress>(&pushButtonCancelSetter), 0);
  addTextStyleProperties(c, kLayout.style);
  addBuiltInMethod(c, "CreatePane", reinterpret_cast<CodeAddress>(&createPushButtonPane));
}

}  // namespace quil
