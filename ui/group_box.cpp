// The GroupBox control: a native group frame with its caption. Besides the
// frame it is the enclosing pane of the radio buttons inside it (see
// radio_group.h). On a tab page it becomes the native parent of the
// controls inside it, so it passes their notifications to the router as
// the run-time's own windows do; without that their clicks would end in
// the frame's window procedure.
#include <windows.h>
#include <commctrl.h>

#include <cstddef>

#include "language_objects.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/object_model.h"
#include "standard_controls.h"
#include "text_controls.h"
#include "window_procedures.h"

namespace quil {

namespace {

struct GroupBoxObject {
  ControlObject control;
  StringRecord* caption;
  TextStyleFields style;
};
static_assert(sizeof(GroupBoxObject) == 108, "GroupBox instances are 108 bytes");

constexpr TextLayout kLayout = {uint32_t(offsetof(GroupBoxObject, caption)),
                                uint32_t(offsetof(GroupBoxObject, style))};

LRESULT CALLBACK routingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                  UINT_PTR id, DWORD_PTR) {
  LRESULT routed = 0;
  if (routeControlNotification(hwnd, message, wParam, lParam, &routed)) return routed;
  if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, routingProcedure, id);
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

void __cdecl createGroupBoxPane(Object* o) {
  TextControlPane* pane = new TextControlPane();
  if (!placeTextControl(pane, o, "BUTTON", BS_GROUPBOX, kLayout)) {
    delete pane;
    return;
  }
  SetWindowSubclass(pane->hwnd, routingProcedure, 1, 0);
}

void __cdecl finalizeGroupBox(Object* o, ClassRecord*) { releaseTextFields(o, kLayout); }

}  // namespace

void installGroupBoxClass() {
  ClassRecord* c = findBuiltInClass("GroupBox");
  c->finalizer = reinterpret_cast<CodeAddress>(&finalizeGroupBox);
  addCaptionProperty(c, "Caption", kLayout.caption);
  addTextStyleProperties(c, kLayout.style);
  addBuiltInMethod(c, "CreatePane", reinterpret_cast<CodeAddress>(&createGroupBoxPane));
}

}  // namespace quil
