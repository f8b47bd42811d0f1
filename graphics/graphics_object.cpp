/*
 * Makes Graphics objects over a surface and detaches their contexts; detaching a nil Graphics does
 * nothing.
 */
#include "graphics_object.h"

#include "runtime/core/object_model.h"

namespace quil {

Object* newGraphicsObject(DrawingSurface* surface, bool ownsSurface) {
  Object* o = newObjectNamed("Graphics");
  asGraphics(o)->context = new DrawingContext(surface, ownsSurface);
  return o;
}

void detachGraphics(Object* graphics) {
  if (DrawingContext* c = contextOf(graphics)) c->detach();
}

}  // namespace quil
