// Entry points of the Control and RectControl classes: the accessors that
// description properties and compiled code use. Setters store into the
// object; when the control has a pane they also update it.
#include <windows.h>

#include "language_objects.h"
#include "pane.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "view_window.h"
#include "window_description.h"

using namespace quil;

namespace {

// Every entry point accepts null and then returns 0 or does nothing.
ControlObject* control(Object* o) { return o ? asControl(o) : nullptr; }

// The new value is locked before the old one is released, so storing the value already held cannot
// free it; storeObject does the same.
void storeString(StringRecord** field, StringRecord* value) {
  lockString(value);
  unlockString(*field);
  *field = value;
}

void storeObject(Object** field, Object* value) {
  lockObject(value);
  unlockObject(*field);
  *field = value;
}

}  // namespace

extern "C" {

// which selects left, top, width or height (0 to 3); any other selector gives 0.
int32_t __cdecl ctlPosGetter(Object* o, int32_t which) {
  ControlObject* c = control(o);
  if (!c) return 0;
  switch (which) {
    case 0:
      return c->bounds.left;
    case 1:
      return c->bounds.top;
    case 2:
      return c->bounds.width();
    case 3:
      return c->bounds.height();
  }
  return 0;
}

void __cdecl ctlPosSetter(Object* o, int32_t which, int32_t value) {
  ControlObject* c = control(o);
  if (!c) return;
  Rect16 r = c->bounds;
  const int16_t v = clampToGeometry(value);
  // Moving keeps the size: with left 10 and right 60, setting left to 100 gives right 150. Widths
  // and heights below 0 become 0.
  switch (which) {
    case 0:
      r.right = clampToGeometry(v + r.width());
      r.left = v;
      break;
    case 1:
      r.bottom = clampToGeometry(v + r.height());
      r.top = v;
      break;
    case 2:
      r.right = clampToGeometry(r.left + (v < 0 ? 0 : v));
      break;
    case 3:
      r.bottom = clampToGeometry(r.top + (v < 0 ? 0 : v));
      break;
    default:
      return;
  }
  // An unchanged rectangle leaves the pane alone.
  if (r == c->bounds) return;
  c->bounds = r;
  if (c->pane) c->pane->setBounds(r, true);
}

int32_t __cdecl controlVisibleGetter(Object* o) { return control(o) ? control(o)->visible : 0; }
void __cdecl ControlVisibleSetter(Object* o, int32_t, int32_t v) {
  ControlObject* c = control(o);
  if (!c) return;
  c->visible = v ? 1 : 0;
  // Without a pane only the object changes; completePane copies these flags into the pane when it
  // is built.
  if (c->pane) c->pane->stateChange(v ? kStateShow : kStateHide);
}

int32_t __cdecl controlEnabledGetter(Object* o) { return control(o) ? control(o)->enabled : 0; }
void __cdecl controlEnabledSetter(Object* o, int32_t, int32_t v) {
  ControlObject* c = control(o);
  if (!c) return;
  c->enabled = v ? 1 : 0;
  if (c->pane) c->pane->stateChange(v ? kStateEnable : kStateDisable);
}

int32_t __cdecl controlAutoDeactivateGetter(Object* o) {
  return control(o) ? control(o)->autoDeactivate : 0;
}
void __cdecl controlAutoDeactivateSetter(Object* o, int32_t, int32_t v) {
  ControlObject* c = control(o);
  if (!c) return;
  c->autoDeactivate = v ? 1 : 0;
  if (c->pane) c->pane->autoDeactivate = v != 0;
}

// The lock flags are only stored, as 0 or 1; no pane is told.
#define QUIL_CONTROL_LOCK(getter, setter, field)                                   \
  int32_t __cdecl getter(Object* o) { return control(o) ? control(o)->field : 0; } \
  void __cdecl setter(Object* o, int32_t, int32_t v) {                             \
    if (ControlObject* c = control(o)) c->field = v ? 1 : 0;                       \
  }
QUIL_CONTROL_LOCK(controlLockLeftGetter, controlLockLeftSetter, lockLeft)
QUIL_CONTROL_LOCK(controlLockTopGetter, controlLockTopSetter, lockTop)
QUIL_CONTROL_LOCK(controlLockRightGetter, controlLockRightSetter, lockRight)
QUIL_CONTROL_LOCK(controlLockBottomGetter, controlLockBottomSetter, lockBottom)
#undef QUIL_CONTROL_LOCK

Object* __cdecl controlWindowGetter(Object* o) {
  // The window comes back with a reference added for the caller, or null when there is no owner.
  ControlObject* c = control(o);
  Object* w = c && c->owner ? &c->owner->header : nullptr;
  lockObject(w);
  return w;
}

// Help texts are only stored on the object.
void __cdecl controlHelpTagSetter(Object* o, int32_t, String* text) {
  if (ControlObject* c = control(o)) storeString(&c->helpTag, text);
}
void __cdecl controlBalloonHelpSetter(Object* o, int32_t, String* text) {
  if (ControlObject* c = control(o)) storeString(&c->balloonHelp, text);
}
void __cdecl controlDisabledBalloonHelpSetter(Object* o, int32_t, String* text) {
  if (ControlObject* c = control(o)) storeString(&c->disabledBalloonHelp, text);
}

void __cdecl controlMouseCursorSetter(Object* o, int32_t, Object* cursor) {
  ControlObject* c = control(o);
  if (!c) return;
  storeObject(&c->mouseCursor, cursor);
  // The pane's cursor follows at once when the pane exists.
  if (c->pane) c->pane->cursor = cursorHandle(cursor);
}

// The cursor in the view window's client area, less the control's left edge: client x 130 over a
// control at left 100 gives 30. Without a native window the result is 0.
int32_t __cdecl controlMouseXGetter(Object* o) {
  ControlObject* c = control(o);
  if (!c || !c->view || !c->view->hwnd) return 0;
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(c->view->hwnd, &p);
  return p.x - c->bounds.left;
}

int32_t __cdecl controlMouseYGetter(Object* o) {
  ControlObject* c = control(o);
  if (!c || !c->view || !c->view->hwnd) return 0;
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(c->view->hwnd, &p);
  return p.y - c->bounds.top;
}

// The pane's native window handle as a 32-bit integer, or 0 without a pane.
int32_t __cdecl controlMacControlHandleGetter(Object* o) {
  ControlObject* c = control(o);
  return c && c->pane ? int32_t(uintptr_t(c->pane->hwnd)) : 0;
}

}  // extern "C"
