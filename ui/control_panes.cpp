/*
 * Canvas events reach compiled code through raiseEvent, with coordinates made relative to the
 * pane's bounds. A MouseDown handler that returns True starts tracking, so this pane then receives
 * drag and up. Panes enter the tree through placeControlPane, which records them on the control
 * only on success.
 */
#include "control_panes.h"

#include "language_objects.h"
#include "native_control.h"
#include "pane_graphics.h"
#include "runtime/core/class_registry.h"
#include "top_level_pane.h"
#include "view_window.h"
#include "window_events.h"

namespace quil {

namespace {
// Signed coordinates go out as their 32-bit pattern, so positions left of or above the canvas
// reach the handler as negative numbers.
uint32_t word(int32_t v) { return uint32_t(v); }
}  // namespace

bool CanvasPane::mouseDown(int32_t x, int32_t y, uint32_t modifiers) {
  if (SubPane::mouseDown(x, y, modifiers)) return true;  // a control on the canvas
  Object* c = control();
  if (!c) return false;
  const uint32_t r =
      raiseEvent(c, "Canvas", "MouseDown", {word(x - bounds.left), word(y - bounds.top)});
  // Only the low byte of the result is read as the Boolean, and a handler that closed the window
  // keeps tracking from starting.
  if ((r & 0xFF) == 0 || closing) return false;
  startTracking(this, hwnd);
  return true;
}

void CanvasPane::mouseDrag(int32_t x, int32_t y) {
  if (Object* c = control())
    raiseEvent(c, "Canvas", "MouseDrag", {word(x - bounds.left), word(y - bounds.top)});
}

void CanvasPane::mouseUp(int32_t x, int32_t y) {
  if (Object* c = control())
    raiseEvent(c, "Canvas", "MouseUp", {word(x - bounds.left), word(y - bounds.top)});
}

void CanvasPane::draw(HDC dc) {
  Object* c = control();
  if (!c || !shown() || closing) return;
  paintWithGraphics(c, "Canvas", dc, bounds, asCanvas(c)->backdrop);
}

bool placeControlPane(SubPane* pane, Object* control, const char* className, DWORD style,
                      DWORD exStyle, const char* title) {
  ControlObject* c = asControl(control);
  if (!c->view) return false;
  if (!pane->create(c->view, c->tabPanelIndex, c->bounds, title, className, style, exStyle))
    return false;
  if (pane->hwnd && _stricmp(className, "KQ_Pane") != 0) adoptNativeControl(pane);
  c->pane = pane;
  return true;
}

namespace {
void createPaneOf(SubPane* pane, Object* control) {
  // The pane is deleted when the control already has one or placement fails, so the control owns
  // it only on success.
  if (asControl(control)->pane || !placeControlPane(pane, control, "KQ_Pane", 0)) delete pane;
}
}  // namespace

void __cdecl createCustomPane(Object* control) {
  // Only for the application's own direct subclasses of RectControl: a
  // built-in control without its pane kind yet gets no stand-in.
  const ClassRecord* c = control->cls;
  while (c && !c->builtIn) c = c->superclass;
  // The walk stops at the first built-in ancestor, so only classes whose nearest built-in class is
  // RectControl qualify.
  if (c != findBuiltInClass("RectControl")) return;
  createPaneOf(new ControlPane(), control);
}

void __cdecl createCanvasPane(Object* control) { createPaneOf(new CanvasPane(), control); }

}  // namespace quil
