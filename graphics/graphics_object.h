// The language's Graphics object: a drawing context and the page figures of
// a printer job. This is the graphics layer's public face for the other
// subsystems: the window layer makes Graphics objects over its panes.
#pragma once
#include <cstdint>

#include "drawing_context.h"
#include "drawing_surface.h"
#include "runtime/core/class_record.h"

namespace quil {

struct GraphicsObject {
  Object header;
  DrawingContext* context;  // owned
  int32_t copies;
  int32_t firstPage;
  int32_t lastPage;
};
static_assert(sizeof(GraphicsObject) == 40, "Graphics instances are 40 bytes");

inline GraphicsObject* asGraphics(Object* o) { return reinterpret_cast<GraphicsObject*>(o); }

// A new Graphics (one reference) whose context draws on the surface; the
// context deletes the surface when `ownsSurface`.
Object* newGraphicsObject(DrawingSurface* surface, bool ownsSurface);

// The surface is going: the Graphics, if anyone still holds it, draws
// nothing from now on.
void detachGraphics(Object* graphics);

// The context of a Graphics, or null for nil.
inline DrawingContext* contextOf(Object* graphics) {
  return graphics ? asGraphics(graphics)->context : nullptr;
}

}  // namespace quil
