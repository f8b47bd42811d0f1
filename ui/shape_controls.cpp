// The shapes: Line, Rectangle, Oval and RoundRectangle, custom-drawn panes
// ("KQ_Pane") whose colours (0x00RRGGBB) and widths live in the object;
// every setter stores the value and repaints the pane. The line, oval and
// rounded rectangle are transparent panes (what lies below shows around
// them); the rectangle fills its bounds. Borders are drawn inside the
// bounds, so a shape never paints outside its pane.
#include <windows.h>

#include <algorithm>
#include <cstddef>

#include "language_objects.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "standard_controls.h"
#include "text_controls.h"
#include "window_description.h"

namespace quil {

namespace {

struct RectangleObject {
  ControlObject control;
  int32_t fillColor, borderWidth, topLeftColor, bottomRightColor;
};
static_assert(sizeof(RectangleObject) == 108, "Rectangle instances are 108 bytes");

struct OvalObject {
  ControlObject control;
  int32_t fillColor, borderWidth, borderColor;
};
static_assert(sizeof(OvalObject) == 104, "Oval instances are 104 bytes");

struct RoundRectangleObject {
  ControlObject control;
  int32_t fillColor, borderWidth, borderColor;
  int16_t ovalWidth, ovalHeight;
};
static_assert(sizeof(RoundRectangleObject) == 108, "RoundRectangle instances are 108 bytes");

struct LineObject {
  ControlObject control;
  int32_t x1, x2, y1, y2;  // window coordinates
  int32_t borderWidth, lineColor;
};
static_assert(sizeof(LineObject) == 116, "Line instances are 116 bytes");

template <class T>
T* as(Object* o) {
  return reinterpret_cast<T*>(o);
}

COLORREF nativeColour(int32_t rgb) {
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

void fill(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, int32_t rgb) {
  if (r <= l || b <= t) return;
  const RECT rect = {l, t, r, b};
  HBRUSH brush = CreateSolidBrush(nativeColour(rgb));
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// An ellipse or rounded rectangle in the bounds: the border colour ring of
// the border width, the fill inside it (GDI figures with a pen of width w
// centre the pen on the outline, so the outline is drawn as a filled
// figure and the fill as a smaller one).
void roundFigure(HDC dc, const Rect16& b, int32_t fillRgb, int32_t width, int32_t borderRgb,
                 int32_t ovalW, int32_t ovalH, bool ellipse) {
  const auto figure = [&](int32_t inset, int32_t rgb) {
    HBRUSH brush = CreateSolidBrush(nativeColour(rgb));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    // With a null pen the figure covers its rectangle less one pixel on the
    // right and bottom: one more on each side reaches the bounds' edges.
    const int32_t l = b.left + inset, t = b.top + inset, r = b.right - inset + 1,
                  btm = b.bottom - inset + 1;
    if (ellipse)
      Ellipse(dc, l, t, r, btm);
    else
      RoundRect(dc, l, t, r, btm, std::max(0, ovalW - 2 * inset), std::max(0, ovalH - 2 * inset));
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
  };
  const int32_t w = std::clamp<int32_t>(width, 0, std::min(b.width(), b.height()) / 2);
  if (w > 0) figure(0, borderRgb);
  figure(w, fillRgb);
}

enum class Shape { kRectangle, kOval, kRoundRectangle, kLine };

class ShapePane : public ControlPane {
 public:
  explicit ShapePane(Shape shape) : shape_(shape) {}
  void draw(HDC dc) override {
    Object* o = control();
    if (!o || !shown() || closing) return;
    const Rect16& b = bounds;
    if (shape_ == Shape::kRectangle) {
      const RectangleObject* r = as<RectangleObject>(o);
      const int32_t w = std::clamp<int32_t>(r->borderWidth, 0, std::min(b.width(), b.height()));
      fill(dc, b.left, b.top, b.right, b.bottom, r->fillColor);
      // Top and left edges in one colour, bottom and right in the other.
      fill(dc, b.left, b.top, b.right, b.top + w, r->topLeftColor);
      fill(dc, b.left, b.top, b.left + w, b.bottom, r->topLeftColor);
      fill(dc, b.left + w, b.bottom - w, b.right, b.bottom, r->bottomRightColor);
      fill(dc, b.right - w, b.top + w, b.right, b.bottom, r->bottomRightColor);
    } else if (shape_ == Shape::kOval) {
      const OvalObject* v = as<OvalObject>(o);
      roundFigure(dc, b, v->fillColor, v->borderWidth, v->borderColor, 0, 0, true);
    } else if (shape_ == Shape::kRoundRectangle) {
      const RoundRectangleObject* v = as<RoundRectangleObject>(o);
      roundFigure(dc, b, v->fillColor, v->borderWidth, v->borderColor, v->ovalWidth, v->ovalHeight,
                  false);
    } else {
      drawLine(dc, as<LineObject>(o));
    }
  }

 private:
  Shape shape_;

  // A pen of the border width hangs right of and below the path from the
  // first end point to the second: the path is stamped once for each
  // pixel of the pen's square.
  static void drawLine(HDC dc, const LineObject* l) {
    const int32_t w = std::max<int32_t>(1, l->borderWidth);
    HPEN pen = CreatePen(PS_SOLID, 1, nativeColour(l->lineColor));
    HGDIOBJ old = SelectObject(dc, pen);
    for (int32_t dy = 0; dy < w; ++dy)
      for (int32_t dx = 0; dx < w; ++dx) {
        MoveToEx(dc, l->x1 + dx, l->y1 + dy, nullptr);
        LineTo(dc, l->x2 + dx, l->y2 + dy);
        SetPixelV(dc, l->x2 + dx, l->y2 + dy, nativeColour(l->lineColor));  // LineTo stops short
      }
    SelectObject(dc, old);
    DeleteObject(pen);
  }
};

// The box a line's pane covers: its end points, and the pen's width to the
// right and below.
Rect16 lineBounds(const LineObject* l) {
  const int32_t w = std::max<int32_t>(1, l->borderWidth);
  Rect16 r;
  r.left = clampToGeometry(std::min(l->x1, l->x2));
  r.top = clampToGeometry(std::min(l->y1, l->y2));
  r.right = clampToGeometry(std::max(l->x1, l->x2) + w);
  r.bottom = clampToGeometry(std::max(l->y1, l->y2) + w);
  return r;
}

void repaint(Object* o) {
  if (SubPane* p = asControl(o)->pane) p->invalidate();
}

void moveLine(Object* o) {
  ControlObject* c = asControl(o);
  const Rect16 r = lineBounds(as<LineObject>(o));
  c->bounds = r;
  if (c->pane) {
    c->pane->setBounds(r, true);
    c->pane->invalidate();
  }
}

// Colours and widths: the field at the offset the property passes.
int32_t __cdecl shapeIntGetter(Object* o, int32_t offset) {
  return o ? *fieldAt<int32_t>(o, uint32_t(offset)) : 0;
}
void __cdecl shapeIntSetter(Object* o, int32_t offset, int32_t v) {
  if (!o) return;
  *fieldAt<int32_t>(o, uint32_t(offset)) = v;
  repaint(o);
}
void __cdecl shapeColourSetter(Object* o, int32_t offset, int32_t rgb) {
  shapeIntSetter(o, offset, rgb & 0xFFFFFF);
}
void __cdecl shapeWidthSetter(Object* o, int32_t offset, int32_t width) {
  shapeIntSetter(o, offset, std::clamp<int32_t>(width, 0, 0x7FFF));
}
int32_t __cdecl shapeShortGetter(Object* o, int32_t offset) {
  return o ? *fieldAt<int16_t>(o, uint32_t(offset)) : 0;
}
void __cdecl shapeShortSetter(Object* o, int32_t offset, int32_t v) {
  if (!o) return;
  *fieldAt<int16_t>(o, uint32_t(offset)) = int16_t(std::clamp<int32_t>(v, 0, 0x7FFF));
  repaint(o);
}
void __cdecl lineWidthSetter(Object* o, int32_t offset, int32_t width) {
  shapeWidthSetter(o, offset, width);
  if (o && asControl(o)->pane) moveLine(o);
}

void __cdecl initShape(Object* o, ClassRecord* c) {
  // Black borders round a white fill, one pixel wide, until told otherwise.
  if (c == findBuiltInClass("Line")) {
    as<LineObject>(o)->borderWidth = 1;
    return;
  }
  *fieldAt<int32_t>(o, sizeof(ControlObject)) = 0xFFFFFF;  // FillColor
  *fieldAt<int32_t>(o, sizeof(ControlObject) + 4) = 1;     // BorderWidth
  if (c == findBuiltInClass("RoundRectangle")) {
    as<RoundRectangleObject>(o)->ovalWidth = 16;
    as<RoundRectangleObject>(o)->ovalHeight = 16;
  }
}

void placeShape(Object* o, Shape shape, DWORD exStyle) {
  ShapePane* pane = new ShapePane(shape);
  if (asControl(o)->pane || !placeControlPane(pane, o, "KQ_Pane", 0, exStyle)) delete pane;
}

void __cdecl createRectanglePane(Object* o) { placeShape(o, Shape::kRectangle, 0); }
void __cdecl createOvalPane(Object* o) { placeShape(o, Shape::kOval, WS_EX_TRANSPARENT); }
void __cdecl createRoundRectanglePane(Object* o) {
  placeShape(o, Shape::kRoundRectangle, WS_EX_TRANSPARENT);
}
void __cdecl createLinePane(Object* o) {
  asControl(o)->bounds = lineBounds(as<LineObject>(o));
  placeShape(o, Shape::kLine, WS_EX_TRANSPARENT);
}

CodeAddress code(const void* f) { return reinterpret_cast<CodeAddress>(f); }

struct Row {
  const char* name;
  const char* type;
  const void* getter;
  const void* setter;
  uint32_t parameter;
};

void addRows(const char* className, std::initializer_list<Row> rows, const void* createPane) {
  ClassRecord* c = findBuiltInClass(className);
  c->initializer = code((void*)&initShape);
  for (const Row& r : rows)
    addBuiltInProperty(c, r.name, r.type, 0, code(r.getter), code(r.setter), r.parameter);
  addBuiltInMethod(c, "CreatePane", code(createPane));
}

#define AT(T, member) uint32_t(offsetof(T, member))

}  // namespace

int32_t __cdecl linePosGetter(Object* o, int32_t which) {
  if (!o || which < 0 || which > 3) return 0;
  return (&as<LineObject>(o)->x1)[which];
}

void __cdecl linePosSetter(Object* o, int32_t which, int32_t v) {
  if (!o || which < 0 || which > 3) return;
  (&as<LineObject>(o)->x1)[which] = v;
  if (asControl(o)->pane) moveLine(o);
}

void installShapeClasses() {
  const void* intGet = (void*)&shapeIntGetter;
  const void* colour = (void*)&shapeColourSetter;
  const void* width = (void*)&shapeWidthSetter;
  addRows("Rectangle",
          {{"FillColor", "Color", intGet, colour, AT(RectangleObject, fillColor)},
           {"BorderWidth", "Integer", intGet, width, AT(RectangleObject, borderWidth)},
           {"TopLeftColor", "Color", intGet, colour, AT(RectangleObject, topLeftColor)},
           {"BottomRightColor", "Color", intGet, colour, AT(RectangleObject, bottomRightColor)}},
          (void*)&createRectanglePane);
  addRows("Oval",
          {{"FillColor", "Color", intGet, colour, AT(OvalObject, fillColor)},
           {"BorderWidth", "Integer", intGet, width, AT(OvalObject, borderWidth)},
           {"BorderColor", "Color", intGet, colour, AT(OvalObject, borderColor)}},
          (void*)&createOvalPane);
  addRows("RoundRectangle",
          {{"FillColor", "Color", intGet, colour, AT(RoundRectangleObject, fillColor)},
           {"BorderWidth", "Integer", intGet, width, AT(RoundRectangleObject, borderWidth)},
           {"BorderColor", "Color", intGet, colour, AT(RoundRectangleObject, borderColor)},
           {"OvalWidth", "Integer", (void*)&shapeShortGetter, (void*)&shapeShortSetter,
            AT(RoundRectangleObject, ovalWidth)},
           {"OvalHeight", "Integer", (void*)&shapeShortGetter, (void*)&shapeShortSetter,
            AT(RoundRectangleObject, ovalHeight)}},
          (void*)&createRoundRectanglePane);
  addRows("Line",
          {{"Visible", "Boolean", (void*)&controlVisibleGetter, (void*)&ControlVisibleSetter, 0},
           {"X1", "Integer", (void*)&linePosGetter, (void*)&linePosSetter, 0},
           {"X2", "Integer", (void*)&linePosGetter, (void*)&linePosSetter, 1},
           {"Y1", "Integer", (void*)&linePosGetter, (void*)&linePosSetter, 2},
           {"Y2", "Integer", (void*)&linePosGetter, (void*)&linePosSetter, 3},
           {"BorderWidth", "Integer", intGet, (void*)&lineWidthSetter, AT(LineObject, borderWidth)},
           {"LineColor", "Color", intGet, colour, AT(LineObject, lineColor)}},
          (void*)&createLinePane);
}

}  // namespace quil
