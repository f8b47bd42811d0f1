// Graphics over panes: the surfaces through which a window or a canvas is
// drawn (the device context of a drawing pass, or one borrowed from the
// pane's native window), the Paint events that hand a Graphics to the
// application, and the Canvas object's own fields.
#pragma once
#include <windows.h>

#include <cstdint>

#include "language_objects.h"
#include "pane.h"

namespace quil {

struct CanvasObject {
  ControlObject control;
  Object* backdrop;  // counted
  Object* graphics;  // counted, made on first request
  uint32_t reserved;
};
static_assert(sizeof(CanvasObject) == 104, "Canvas instances are 104 bytes");

inline CanvasObject* asCanvas(Object* o) { return reinterpret_cast<CanvasObject*>(o); }

// A drawing pass: the Backdrop picture at the top-left corner (cut to the
// pane's size), then the Paint event of `declaringClass` with a Graphics on
// the pass's device context, offset by the pane's place in its window. The
// Graphics draws nothing once the pass is over, even if the application
// kept it.
void paintWithGraphics(Object* o, const char* declaringClass, HDC dc, const Rect16& bounds,
                       Object* backdrop);

// The Graphics of a window or canvas, made once and kept (one more
// reference for the caller); nil while it has no pane.
Object* windowGraphics(WindowObject* window);
Object* canvasGraphics(Object* canvas);

// The Canvas class's fields released, and its Graphics and Backdrop
// properties.
void installCanvasGraphics();

}  // namespace quil
