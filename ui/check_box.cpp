// The CheckBox control: a native manual check box (BS_CHECKBOX | BS_NOTIFY).
// The run-time owns the check: a click turns it to the opposite of its
// current state and raises Action; Value and State read and write the same
// check, in the object and, once it exists, in the native box.
#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "control_panes.h"
#include "language_objects.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"
#include "standard_controls.h"
#include "text_controls.h"
#include "window_events.h"

namespace quil {

namespace {

struct CheckBoxObject {
  ControlObject control;
  StringRecord* caption;
  int32_t value;
  TextStyleFields style;  // TextFont, TextSize, Bold, Italic, Underline
  uint32_t reserved2[5];
};
static_assert(sizeof(CheckBoxObject) == 132, "CheckBox instances are 132 bytes");

CheckBoxObject* checkBox(Object* o) { return reinterpret_cast<CheckBoxObject*>(o); }

constexpr TextLayout kLayout = {uint32_t(offsetof(CheckBoxObject, caption)),
                                uint32_t(offsetof(CheckBoxObject, style))};

// The caption and its font are those of every text control; the check is
// the box's own.
class CheckBoxPane : public TextControlPane {
 public:
  LRESULT notification(UINT message, WPARAM wParam, LPARAM, bool* handled) override {
    *handled = false;
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED || closing) return 0;
    *handled = true;
    Object* o = control();
    if (!o) return 0;
    const bool checked = SendMessageA(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
    SendMessageA(hwnd, BM_SETCHECK, checked ? BST_UNCHECKED : BST_CHECKED, 0);
    checkBox(o)->value = checked ? 0 : 1;
    raiseEvent(o, "CheckBox", "Action");
    return 0;
  }
};

void __cdecl createCheckBoxPane(Object* o) {
  CheckBoxPane* pane = new CheckBoxPane();
  if (!placeTextControl(pane, o, "BUTTON", BS_CHECKBOX | BS_NOTIFY, kLayout)) {
    delete pane;
    return;
  }
  // A new box starts unchecked.
  if (checkBox(o)->value) SendMessageA(pane->hwnd, BM_SETCHECK, BST_CHECKED, 0);
}

void __cdecl finalizeCheckBox(Object* o, ClassRecord*) { releaseTextFields(o, kLayout); }

HWND nativeBox(Object* o) {
  SubPane* pane = asControl(o)->pane;
  return pane ? pane->hwnd : nullptr;
}

}  // namespace

StringRecord* __cdecl checkBoxTitleGetter(Object* o, int32_t) {
  StringRecord* s = o ? checkBox(o)->caption : nullptr;
  lockString(s);
  return s;
}
void __cdecl checkBoxTitleSetter(Object* o, int32_t, StringRecord* caption) {
  if (!o) return;
  lockString(caption);
  unlockString(checkBox(o)->caption);
  checkBox(o)->caption = caption;
  if (HWND h = nativeBox(o)) SetWindowTextA(h, std::string(textOf(caption)).c_str());
}
int32_t __cdecl checkBoxValueGetter(Object* o, int32_t) { return o ? checkBox(o)->value : 0; }
void __cdecl checkBoxValueSetter(Object* o, int32_t, int32_t v) {
  if (!o) return;
  checkBox(o)->value = v ? 1 : 0;
  if (HWND h = nativeBox(o)) SendMessageA(h, BM_SETCHECK, v ? BST_CHECKED : BST_UNCHECKED, 0);
}

void installCheckBoxClass() {
  ClassRecord* c = findBuiltInClass("CheckBox");
  c->finalizer = reinterpret_cast<CodeAddress>(&finalizeCheckBox);
  const auto title = [&](const char* name) {
    addBuiltInProperty(c, name, "String", 0, reinterpret_cast<CodeAddress>(&checkBoxTitleGetter),
                       reinterpret_cast<CodeAddress>(&checkBoxTitleSetter), 0);
  };
  title("Caption");
  addTextStyleProperties(c, kLayout.style);
  for (const char* name : {"Value", "State"})
    addBuiltInProperty(c, name, "Boolean", 0, reinterpret_cast<CodeAddress>(&checkBoxValueGetter),
                       reinterpret_cast<CodeAddress>(&checkBoxValueSetter), 0);
  addBuiltInMethod(c, "CreatePane", reinterpret_cast<CodeAddress>(&createCheckBoxPane));
}

}  // namespace quil
