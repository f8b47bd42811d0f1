// The RadioButton control: a native radio button (BS_RADIOBUTTON with
// BS_NOTIFY) whose check the run-time owns. A click, or the keyboard focus
// arriving on it, checks it; checking a radio unchecks the other members of
// its group (see radio_group.h) and, when it was not checked before, raises
// Action. Setting Value to True checks it the same way.
#include <windows.h>

#include <cstddef>
#include <vector>

#include "language_objects.h"
#include "radio_group.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/object_model.h"
#include "standard_controls.h"
#include "text_controls.h"
#include "window_events.h"

namespace quil {

namespace {

struct RadioButtonObject {
  ControlObject control;
  StringRecord* caption;
  int32_t value;
  TextStyleFields style;
  uint32_t reserved[3];
};
static_assert(sizeof(RadioButtonObject) == 124, "RadioButton instances are 124 bytes");

RadioButtonObject* radio(Object* o) { return reinterpret_cast<RadioButtonObject*>(o); }

constexpr TextLayout kLayout = {uint32_t(offsetof(RadioButtonObject, caption)),
                                uint32_t(offsetof(RadioButtonObject, style))};

class RadioButtonPane : public TextControlPane {
 public:
  LRESULT notification(UINT message, WPARAM wParam, LPARAM, bool* handled) override {
    *handled = false;
    if (message != WM_COMMAND || closing) return 0;
    const WORD code = HIWORD(wParam);
    if (code != BN_CLICKED && code != BN_SETFOCUS) return 0;
    *handled = true;
    if (Object* o = control()) check(o, true);
    return 0;
  }

  // Shows the check and, when checked, unchecks the rest of the group.
  // Returns true when the radio was not checked before.
  static bool check(Object* o, bool on);
  void uncheck() {
    if (Object* o = control()) radio(o)->value = 0;
    if (hwnd) SendMessageA(hwnd, BM_SETCHECK, BST_UNCHECKED, 0);
  }
};

RadioButtonPane* radioPaneOf(Object* o) {
  return dynamic_cast<RadioButtonPane*>(asControl(o)->pane);
}

// Unchecks the other radios in the group of `pane` among its siblings.
void uncheckGroupOf(SubPane* pane) {
  if (!pane->parent) return;
  std::vector<SubPane*> panes;
  std::vector<GroupMember> members;
  size_t self = 0;
  for (SubPane* c = pane->parent->firstChild; c; c = c->next) {
    if (c == pane) self = panes.size();
    panes.push_back(c);
    members.push_back({c->bounds, c->tabKey});
  }
  for (size_t i : otherGroupMembers(members, self))
    if (auto* other = dynamic_cast<RadioButtonPane*>(panes[i])) other->uncheck();
}

bool RadioButtonPane::check(Object* o, bool on) {
  const bool was = radio(o)->value != 0;
  radio(o)->value = on ? 1 : 0;
  RadioButtonPane* pane = radioPaneOf(o);
  if (pane && pane->hwnd)
    SendMessageA(pane->hwnd, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  if (!on) return false;
  if (pane) {
    PaneHold hold(pane);
    uncheckGroupOf(pane);
  }
  if (was) return false;
  lockObject(o);  // a handler may close the window and release the radio
  raiseEvent(o, "RadioButton", "Action");
  unlockObject(o);
  return true;
}

void __cdecl createRadioButtonPane(Object* o) {
  RadioButtonPane* pane = new RadioButtonPane();
  if (!placeTextControl(pane, o, "BUTTON", BS_RADIOBUTTON | BS_NOTIFY, kLayout)) {
    delete pane;
    return;
  }
  // A radio checked in the description unchecks those of its group made
  // before it, so a group shows one check however it was described.
  if (radio(o)->value) {
    SendMessageA(pane->hwnd, BM_SETCHECK, BST_CHECKED, 0);
    uncheckGroupOf(pane);
  }
}

void __cdecl finalizeRadioButton(Object* o, ClassRecord*) { releaseTextFields(o, kLayout); }

}  // namespace

int32_t __cdecl radioValueGetterOf(Object* o) { return o ? radio(o)->value : 0; }

void __cdecl radioValueSetterOf(Object* o, int32_t on) {
  if (!o) return;
  if (!radioPaneOf(o)) {
    radio(o)->value = on ? 1 : 0;  // without a pane the value is only stored
    return;
  }
  RadioButtonPane::check(o, on != 0);
}

namespace {
int32_t __cdecl valueGetter(Object* o, int32_t) { return radioValueGetterOf(o); }
void __cdecl valueSetter(Object* o, int32_t, int32_t on) { radioValueSetterOf(o, on); }
}  // namespace

void installRadioButtonClass() {
  ClassRecord* c = findBuiltInClass("RadioButton");
  c->finalizer = reinterpret_cast<CodeAddress>(&finalizeRadioButton);
  addCaptionProperty(c, "Caption", kLayout.caption);
  addBuiltInProperty(c, "Value", "Boolean", 0, reinterpret_cast<CodeAddress>(&valueGetter),
                     reinterpret_cast<CodeAddress>(&valueSetter), 0);
  addTextStyleProperties(c, kLayout.style);
  addBuiltInMethod(c, "CreatePane", reinterpret_cast<CodeAddress>(&createRadioButtonPane));
}

}  // namespace quil
