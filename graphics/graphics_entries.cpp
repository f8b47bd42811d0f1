// The Graphics class as compiled code calls it: drawing operations and
// properties. Each entry checks its arguments and hands them to the drawing
// context; a nil Graphics raises NilObjectException, a Graphics whose
// surface has gone draws nothing.
#include <windows.h>

#include <string>
#include <vector>

#include "draw_geometry.h"
#include "graphics_object.h"
#include "picture_object.h"
#include "pixel_rules.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/objects/arrays/array_record.h"

using namespace quil;

namespace {

// Raises for nil; should the raise return, contextOf still gives null for nil, so every caller's
// null check then draws nothing.
DrawingContext* context(Object* g) {
  if (!g) raiseNewException("NilObjectException");
  return contextOf(g);
}

// Builds from the string's length rather than stopping at a zero byte, so embedded zeros are kept.
std::string text(String* s) { return std::string(cText(s), size_t(stringLength(s))); }

std::vector<POINT> points(Array* a) {
  std::vector<POINT> out;
  // Only one-dimensional arrays are read; a nil or multi-dimensional array gives no points and so
  // draws nothing.
  if (!a || a->dimensionCount != 1) return out;
  std::vector<int32_t> elements;
  const int32_t upper = a->upperBounds[0];
  // Elements 0 through the upper bound are read, capped at 1 + 2 * 65536 of them; an upper bound
  // of 5 reads 6 integers, and polygonPoints turns the flat list into (x, y) pairs.
  for (int32_t i = 0; i <= upper && i < 1 + 2 * 65536; ++i)
    elements.push_back(RuntimeDirectReadIntArray(a, i));
  for (const auto& p : polygonPoints(elements)) out.push_back({p.first, p.second});
  return out;
}

}  // namespace

extern "C" {

void __cdecl RuntimeGraphicsDrawLine(Object* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Each drawing entry passes its coordinates through untouched; the context converts them to
  // device coordinates.
  if (DrawingContext* c = context(g)) c->drawLine(x1, y1, x2, y2);
}

void __cdecl RuntimeGraphicsClearRect(Object* g, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (DrawingContext* c = context(g)) c->clearRect(x, y, w, h);
}

void __cdecl RuntimeGraphicsDrawRect(Object* g, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (DrawingContext* c = context(g)) c->drawRect(x, y, w, h);
}

void __cdecl RuntimeGraphicsFillRect(Object* g, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (DrawingContext* c = context(g)) c->fillRect(x, y, w, h);
}

void __cdecl RuntimeGraphicsDrawOval(Object* g, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (DrawingContext* c = context(g)) c->drawOval(x, y, w, h);
}

void __cdecl RuntimeGraphicsFillOval(Object* g, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (DrawingContext* c = context(g)) c->fillOval(x, y, w, h);
}

void __cdecl RuntimeGraphicsDrawRoundRect(Object* g, int32_t x, int32_t y, int32_t w, int32_t h,
                                          int32_t ovalWidth, int32_t ovalHeight) {
  if (DrawingContext* c = context(g)) c->drawRoundRect(x, y, w, h, ovalWidth, ovalHeight);
}

void __cdecl RuntimeGraphicsFillRoundRect(Object* g, int32_t x, int32_t y, int32_t w, int32_t h,
                                          int32_t ovalWidth, int32_t ovalHeight) {
  if (DrawingContext* c = context(g)) c->fillRoundRect(x, y, w, h, ovalWidth, ovalHeight);
}

void __cdecl graphicsDrawPolygon(Object* g, Array* pointArray) {
  DrawingContext* c = context(g);
  // The array is read even when the context is null, and an empty point list skips the call.
  const std::vector<POINT> p = points(pointArray);
  if (c && !p.empty()) c->drawPolygon(p.data(), p.size());
}

void __cdecl graphicsFillPolygon(Object* g, Array* pointArray) {
  DrawingContext* c = context(g);
  const std::vector<POINT> p = points(pointArray);
  if (c && !p.empty()) c->fillPolygon(p.data(), p.size());
}

void __cdecl RuntimeGraphicsDrawString(Object* g, String* s, int32_t x, int32_t y, int32_t wrap) {
  DrawingContext* c = context(g);
  // A nil string draws nothing; the length is passed along so the context does not depend on a
  // terminating zero.
  if (c && s) c->drawString(cText(s), stringLength(s), x, y, wrap);
}

int32_t __cdecl RuntimeGraphicsStringWidth(Object* g, String* s) {
  DrawingContext* c = context(g);
  return c && s ? c->stringWidth(cText(s), stringLength(s)) : 0;
}

int32_t __cdecl RuntimeGraphicsTextHeight(Object* g) {
  DrawingContext* c = context(g);
  // Text metrics and string widths give 0 when there is no context.
  return c ? c->textHeight() : 0;
}

int32_t __cdecl RuntimeGraphicsTextAscent(Object* g) {
  DrawingContext* c = context(g);
  return c ? c->textAscent() : 0;
}

void __cdecl RuntimeGraphicsDrawPicture(Object* g, Object* picture, int32_t x, int32_t y, int32_t w,
                                        int32_t h, int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
  DrawingContext* c = context(g);
  // Nothing is drawn for a nil picture or for a picture without an image.
  if (!c || !picture || !asPicture(picture)->image) return;
  PictureObject* p = asPicture(picture);
  Box source, destination;
  // The boxes filled here are the clamped rectangles drawImage expects; when pictureDrawBoxes
  // gives false, nothing is drawn.
  if (!pictureDrawBoxes(p->image->width(), p->image->height(), x, y, w, h, sx, sy, sw, sh, &source,
                        &destination))
    return;
  c->drawImage(p->image, {source.left, source.top, source.right, source.bottom},
               {destination.left, destination.top, destination.right, destination.bottom},
               p->transparent != 0);
}

void __cdecl graphicsDrawStopIcon(Object* g, int32_t x, int32_t y) {
  // Each icon entry passes a system icon resource id to drawIcon at the given point.
  if (DrawingContext* c = context(g)) c->drawIcon(x, y, MAKEINTRESOURCEA(32513));
}

void __cdecl graphicsDrawNoteIcon(Object* g, int32_t x, int32_t y) {
  if (DrawingContext* c = context(g)) c->drawIcon(x, y, MAKEINTRESOURCEA(32516));
}

void __cdecl graphicsDrawCautionIcon(Object* g, int32_t x, int32_t y) {
  if (DrawingContext* c = context(g)) c->drawIcon(x, y, MAKEINTRESOURCEA(32515));
}

int32_t __cdecl graphicsPixelGetter(Object* g, int32_t x, int32_t y) {
  DrawingContext* c = context(g);
  // The colour comes back as 0x00RRGGBB reinterpreted as a signed integer; 0 is also what no
  // context gives.
  return c ? int32_t(c->pixel(x, y)) : 0;
}

void __cdecl graphicsPixelSetter(Object* g, int32_t x, int32_t y, int32_t colour) {
  if (DrawingContext* c = context(g)) c->setPixel(x, y, uint32_t(colour));
}

int32_t __cdecl graphicsForeColorGetter(Object* g) {
  DrawingContext* c = context(g);
  return c ? int32_t(c->foreColour()) : 0;
}

// The unnamed second argument is unused by this setter.
void __cdecl graphicsForeColorSetter(Object* g, int32_t, int32_t colour) {
  if (DrawingContext* c = context(g)) c->setForeColour(uint32_t(colour));
}

int32_t __cdecl graphicsWidthGetter(Object* g) {
  DrawingContext* c = context(g);
  // Without a surface, as after a detach, the size reads as 0.
  return c && c->surface() ? c->surface()->width() : 0;
}

int32_t __cdecl graphicsHeightGetter(Object* g) {
  DrawingContext* c = context(g);
  return c && c->surface() ? c->surface()->height() : 0;
}

String* __cdecl graphicsTextFontGetter(Object* g) {
  DrawingContext* c = context(g);
  return c ? newString(c->fontName().c_str()) : nullptr;
}

void __cdecl graphicsTextFontSetter(Object* g, int32_t, String* name) {
  if (DrawingContext* c = context(g)) c->setFontName(text(name));
}

int32_t __cdecl graphicsTextSizeGetter(Object* g) {
  DrawingContext* c = context(g);
  return c ? c->textSize() : 0;
}

void __cdecl graphicsTextSizeSetter(Object* g, int32_t, int32_t size) {
  if (DrawingContext* c = context(g)) c->setTextSize(size);
}

int32_t __cdecl graphicsStyleGetter(Object* g, int32_t bit) {
  DrawingContext* c = context(g);
  // Only the bit given by the row is tested: Italic asks with 2 and gets 1 or 0.
  return c && c->styleBit(uint8_t(bit)) ? 1 : 0;
}

void __cdecl graphicsStyleSetter(Object* g, int32_t bit, int32_t on) {
  // Only the low byte of the value counts: 256 turns the style off and 257 turns it on.
  if (DrawingContext* c = context(g)) c->setStyleBit(uint8_t(bit), (on & 0xFF) != 0);
}

int32_t __cdecl graphicsPenWidthGetter(Object* g) {
  DrawingContext* c = context(g);
  return c ? c->penWidth() : 0;
}

void __cdecl graphicsPenWidthSetter(Object* g, int32_t, int32_t w) {
  // The pen size is stored as given; no range is checked here.
  if (DrawingContext* c = context(g)) c->setPenWidth(w);
}

int32_t __cdecl graphicsPenHeightGetter(Object* g) {
  DrawingContext* c = context(g);
  return c ? c->penHeight() : 0;
}

void __cdecl graphicsPenHeightSetter(Object* g, int32_t, int32_t h) {
  if (DrawingContext* c = context(g)) c->setPenHeight(h);
}

int32_t __cdecl graphicsPageFieldGetter(Object* g, int32_t which) {
  // Checks nil itself rather than through context, since the page figures live on the Graphics
  // object rather than its context and stay readable after a detach.
  if (!g) {
    raiseNewException("NilObjectException");
    return 0;
  }
  const GraphicsObject* o = asGraphics(g);
  // 0 gives copies, 1 the first page, and any other value the last page.
  return which == 0 ? o->copies : which == 1 ? o->firstPage : o->lastPage;
}

}  // extern "C"
