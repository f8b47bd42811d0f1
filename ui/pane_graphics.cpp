/*
 * Supplies the drawing surfaces that Graphics objects draw through, and the Canvas properties
 * built on them. paintWithGraphics wraps the device context of a drawing pass in a PaintSurface,
 * paints the backdrop, raises Paint and then detaches the Graphics. windowGraphics and
 * canvasGraphics make one Graphics per window or canvas over a PaneSurface, cache it in the object
 * and hand out another reference on each call. A PaneSurface holds a reference on its pane and
 * borrows the native window's device context only for the length of each draw. The Canvas
 * finalizer detaches and releases the cached Graphics and releases the backdrop.
 */
#include "pane_graphics.h"

#include <algorithm>

#include "graphics/graphics_object.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "view_window.h"
#include "window_events.h"

namespace quil {

namespace {

// Lends the device context of a drawing pass: it belongs to BeginPaint, so
// giving it back does nothing.
class PaintSurface : public DrawingSurface {
 public:
  PaintSurface(HDC dc, const Rect16& bounds) : dc_(dc), bounds_(bounds) {}
  HDC acquireDC() override { return dc_; }
  void releaseDC(HDC) override {}
  // The pane's top-left corner in window coordinates, e.g. (20, 30) for a pane whose bounds start
  // there.
  POINT offset() const override { return {bounds_.left, bounds_.top}; }
  int32_t width() const override { return bounds_.width(); }
  int32_t height() const override { return bounds_.height(); }

 private:
  HDC dc_;
  Rect16 bounds_;
};

// Borrows the device context of a pane's native window, set up as a drawing
// pass sets it up (window coordinates, baseline text). The surface holds
// the pane, so a closed window leaves it without a native window: it then
// lends nothing and the Graphics draws nothing.
class PaneSurface : public DrawingSurface {
 public:
  explicit PaneSurface(SubPane* pane, bool topLevel) : pane_(pane), topLevel_(topLevel) {
    pane_->addRef();
  }
  ~PaneSurface() override { pane_->release(); }
  HDC acquireDC() override {
    // closing is also true until create() completes, so a pane still under construction lends no
    // device context either.
    if (!pane_->hwnd || pane_->closing) return nullptr;
    // Kept so releaseDC hands the context back to the window it came from, even if the pane's hwnd
    // changes between acquire and release.
    hwnd_ = pane_->hwnd;
    HDC dc = GetDC(hwnd_);
    if (!dc) return nullptr;
    const POINT o = offset();
    // Moving the origin by minus the offset makes the context take window coordinates: with the
    // pane at (20, 30), window point (20, 30) lands on the native window's client point (0, 0).
    SetViewportOrgEx(dc, -o.x, -o.y, nullptr);
    SetTextAlign(dc, TA_BASELINE);
    return dc;
  }
  void releaseDC(HDC dc) override { ReleaseDC(hwnd_, dc); }
  POINT offset() const override {
    return topLevel_ ? POINT{0, 0} : POINT{pane_->bounds.left, pane_->bounds.top};
  }
  int32_t width() const override { return pane_->bounds.width(); }
  int32_t height() const override { return pane_->bounds.height(); }

 private:
  SubPane* pane_;
  bool topLevel_;
  HWND hwnd_ = nullptr;
};

void __cdecl finalizeCanvas(Object* o, ClassRecord*) {
  CanvasObject* c = asCanvas(o);
  // The Graphics is detached before it is released, so one the application still holds draws
  // nothing after the canvas is gone.
  unlockObject(c->backdrop);
  c->backdrop = nullptr;
  if (c->graphics) {
    detachGraphics(c->graphics);
    unlockObject(c->graphics);
    c->graphics = nullptr;
  }
}

Object* __cdecl canvasBackdropGetter(Object* o) {
  Object* b = o ? asCanvas(o)->backdrop : nullptr;
  // The getter returns a counted reference: one more for the caller.
  lockObject(b);
  return b;
}

void __cdecl canvasBackdropSetter(Object* o, int32_t, Object* picture) {
  if (!o) return;
  CanvasObject* c = asCanvas(o);
  // The new picture is locked before the old one is unlocked, so setting the same picture again
  // never drops it in between.
  lockObject(picture);
  unlockObject(c->backdrop);
  c->backdrop = picture;
  // Invalidating makes the next drawing pass paint the new backdrop.
  if (c->control.pane) c->control.pane->invalidate();
}

}  // namespace

void paintWithGraphics(Object* o, const char* declaringClass, HDC dc, const Rect16& bounds,
                       Object* backdrop) {
  Object* g = newGraphicsObject(new PaintSurface(dc, bounds), true);
  if (backdrop) {
    // The backdrop at its own size, cut to the pane.
    const int32_t w = std::min(pictureWidthGetter(backdrop), bounds.width());
    const int32_t h = std::min(pictureHeightGetter(backdrop), bounds.height());
    // An empty picture or pane gives a size of zero or less, and nothing is drawn.
    if (w > 0 && h > 0) RuntimeGraphicsDrawPicture(g, backdrop, 0, 0, w, h, 0, 0, w, h);
  }
  // The object is locked around the event, so it stays alive even if a Paint handler drops the
  // last reference to it.
  lockObject(o);
  raiseEvent(o, declaringClass, "Paint", {uint32_t(uintptr_t(g))});
  unlockObject(o);
  // Detached once the event returns, so a Graphics kept by a handler no longer reaches the pass's
  // device context.
  detachGraphics(g);
  unlockObject(g);
}

Object* windowGraphics(WindowObject* window) {
  if (!window || !window->view) return nullptr;
  // Made on the first call and cached in the window; later calls lock and return the same
  // Graphics.
  if (!window->graphics)
    window->graphics = newGraphicsObject(new PaneSurface(window->view, true), true);
  lockObject(window->graphics);
  return window->graphics;
}

Object* canvasGraphics(Object* canvas) {
  if (!canvas) return nullptr;
  CanvasObject* c = asCanvas(canvas);
  if (!c->control.pane) return nullptr;
  // topLevel is false, so this surface's offset is the canvas pane's place in its window.
  if (!c->graphics) c->graphics = newGraphicsObject(new PaneSurface(c->control.pane, false), true);
  lockObject(c->graphics);
  return c->graphics;
}

void installCanvasGraphics() {
  ClassRecord* canvas = findBuiltInClass("Canvas");
  canvas->finalizer = reinterpret_cast<CodeAddress>(&finalizeCanvas);
  addBuiltInProperty(canvas, "Graphics", "Graphics", 0,
                     reinterpret_cast<CodeAddress>(&canvasGraphicsGetter), nullptr, 0);
  addBuiltInProperty(canvas, "Backdrop", "Picture", 0,
                     reinterpret_cast<CodeAddress>(&canvasBackdropGetter),
                     reinterpret_cast<CodeAddress>(&canvasBackdropSetter), 0);
}

}  // namespace quil
