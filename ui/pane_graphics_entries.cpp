// The Graphics of windows and canvases and canvas scrolling, as compiled
// code calls them.
#include <windows.h>

#include "control_dictionary.h"
#include "language_objects.h"
#include "pane_graphics.h"
#include "runtime/core/entry_points.h"

using namespace quil;

namespace {

constexpr int32_t kNaturalSize = -10000;

// True when the canvas lies in the chain of canvases that contain the control.
bool insideCanvas(Object* control, Object* canvas) {
  for (Object* c = asControl(control)->containingCanvas; c; c = asControl(c)->containingCanvas)
    if (c == canvas) return true;
  return false;
}

}  // namespace

extern "C" {

Object* __cdecl windowGraphicsGetter(Object* window) {
  return window ? windowGraphics(asWindow(window)) : nullptr;
}

Object* __cdecl canvasGraphicsGetter(Object* canvas) { return canvasGraphics(canvas); }

void __cdecl canvasScroll(Object* canvas, int32_t dx, int32_t dy, int32_t left, int32_t top,
                          int32_t width, int32_t height, int32_t scrollControls) {
  if (!canvas || (dx == 0 && dy == 0)) return;
  ControlObject* c = asControl(canvas);
  if (!c->pane || !c->pane->hwnd) return;
  if (width == kNaturalSize) width = c->bounds.width();
  if (height == kNaturalSize) height = c->bounds.height();
  // Relative to the canvas, which is its native window's client area.
  const RECT area = {left, top, left + width, top + height};
  ScrollWindow(c->pane->hwnd, dx, dy, &area, &area);
  if (!(scrollControls & 0xFF) || !c->owner || !c->owner->controls) return;
  ControlDictionary* controls = c->owner->controls;
  for (int32_t i = 0; i < controls->count(); ++i) {
    Object* other = controls->at(i);
    if (other == canvas || !insideCanvas(other, canvas)) continue;
    ctlPosSetter(other, 0, asControl(other)->bounds.left + dx);
    ctlPosSetter(other, 1, asControl(other)->bounds.top + dy);
  }
}

}  // extern "C"
