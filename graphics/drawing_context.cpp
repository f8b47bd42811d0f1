/*
 * Draws lines, shapes, text, images and pixels onto a DrawingSurface through GDI, in application
 * coordinates shifted by the surface offset and the context's origin. Every drawing call goes
 * through activate, which acquires the surface's device context and makes this context the only
 * current one. The device context is held until another context activates or this one deactivates,
 * which puts back the clip and font and releases it. Font, metrics and clip regions are cached on
 * the context and reapplied on activation, while pens and brushes live for one call inside
 * SelectedObject.
 */
#include "drawing_context.h"

#include <algorithm>
#include <utility>

#include "font_cache.h"
#include "picture_image.h"
#include "pixel_rules.h"

namespace quil {

namespace {

// At most one context holds a device context; what it changed in that
// device context is put back when it lets go.
DrawingContext* gCurrent = nullptr;
HRGN gSavedClip = nullptr;  // the device context's clip at activation
bool gHadClip = false;      // whether it had one at all
// Set once applyClip has selected a clip since activation, so restoring is skipped when nothing
// was changed.
bool gClipChanged = false;

// The box width drawString uses when no wrap width is given.
constexpr int32_t kUnwrappedWidth = 30000;
constexpr int32_t kTextBottom = 32767;
constexpr UINT kTextBoxFormat = DT_WORDBREAK | DT_NOPREFIX;  // 0x810

// Pens and brushes live for one operation: selected, used, deselected and
// deleted when the holder goes.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object, bool owned)
      : dc_(dc), object_(object), owned_(owned), old_(SelectObject(dc, object)) {}
  // The previous object is reselected before deleting, so an object is never deleted while still
  // selected; stock objects pass owned false and are only deselected.
  ~SelectedObject() {
    SelectObject(dc_, old_);
    if (owned_) DeleteObject(object_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ object_;
  bool owned_;
  HGDIOBJ old_;
};

// Corners of (x, y, w, h) ordered so that left <= right and top <= bottom.
RECT orderedBox(POINT p, int32_t w, int32_t h) {
  // Example: p (10, 10) with w -4 gives left 6 and right 10.
  RECT r = {p.x, p.y, p.x + w, p.y + h};
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  return r;
}

}  // namespace

DrawingContext* currentDrawingContext() { return gCurrent; }

// Font name, size and style start from the surface's; the font itself is made later by ensureFont.
DrawingContext::DrawingContext(DrawingSurface* surface, bool owned)
    : surface_(surface), ownsSurface_(owned) {
  if (surface_) {
    fontName_ = surface_->fontName();
    textSize_ = surface_->fontSize();
    style_ = surface_->fontStyle();
  }
}

// Detaching first hands back the device context, with the clip and font put back, before the font
// and regions are freed.
DrawingContext::~DrawingContext() {
  detach();
  releaseFont(font_);
  if (clip_) DeleteObject(clip_);
  if (extraClip_) DeleteObject(extraClip_);
}

void DrawingContext::detach() {
  deactivate();
  // The surface is deleted only after deactivate has returned its device context through it.
  if (ownsSurface_) delete surface_;
  surface_ = nullptr;
  ownsSurface_ = false;
}

HDC DrawingContext::activate() {
  // Already current with a device context: everything is still selected, so the cached one is
  // returned as is.
  if (gCurrent == this && dc_) return dc_;
  // Only one context may hold a device context, so the previous one restores and releases its own
  // first.
  if (gCurrent) gCurrent->deactivate();
  if (!surface_) return nullptr;
  HDC dc = surface_->acquireDC();
  if (!dc) return nullptr;
  dc_ = dc;
  gCurrent = this;
  // Created even when there is no clip, because GetClipRgn fills an existing region; a result of 1
  // means a clip exists.
  gSavedClip = CreateRectRgn(0, 0, 0, 0);
  gHadClip = GetClipRgn(dc, gSavedClip) == 1;
  gClipChanged = false;
  SetBkMode(dc, TRANSPARENT);
  if (font_) SelectObject(dc, font_);
  if (clip_ || extraClip_) applyClip(dc);
  return dc;
}

void DrawingContext::deactivate() {
  if (gCurrent != this) return;
  if (dc_) {
    // Puts back the exact clip found at activation, or no clip when there was none.
    if (gClipChanged) SelectClipRgn(dc_, gHadClip ? gSavedClip : nullptr);
    // The stock system font replaces font_ so it is no longer selected when releaseFont later
    // frees it.
    if (font_) SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    surface_->releaseDC(dc_);
  }
  // The saved clip belongs to this activation only; the next activate makes a fresh one.
  if (gSavedClip) DeleteObject(gSavedClip);
  gSavedClip = nullptr;
  gClipChanged = false;
  dc_ = nullptr;
  gCurrent = nullptr;
}

// The applied clip is the intersection of the clip found at activation, clip_ and extraClip_, each
// only when present.
void DrawingContext::applyClip(HDC dc) {
  HRGN combined = CreateRectRgn(0, 0, 0, 0);
  if (gHadClip) {
    CombineRgn(combined, gSavedClip, nullptr, RGN_COPY);
    if (clip_) CombineRgn(combined, combined, clip_, RGN_AND);
  } else if (clip_) {
    CombineRgn(combined, clip_, nullptr, RGN_COPY);
  } else {
    // With neither an original clip nor clip_, start from the full 16-bit coordinate range so
    // extraClip_ alone decides.
    SetRectRgn(combined, -32768, -32768, 32767, 32767);
  }
  if (extraClip_) CombineRgn(combined, combined, extraClip_, RGN_AND);
  SelectClipRgn(dc, combined);
  // SelectClipRgn takes a copy, so the combined region is deleted at once.
  DeleteObject(combined);
  gClipChanged = true;
}

// The context owns region from here, deleting it on replacement or destruction; null clears this
// clip.
void DrawingContext::setClipRegion(HRGN region) {
  if (clip_) DeleteObject(clip_);
  clip_ = region;
  // While current the change applies at once; clearing both regions puts back the activation's
  // clip, but only if one had been replaced.
  if (gCurrent == this && dc_) {
    if (clip_ || extraClip_)
      applyClip(dc_);
    else if (gClipChanged)
      SelectClipRgn(dc_, gHadClip ? gSavedClip : nullptr);
  }
}

// Same as setClipRegion for the second region, which applyClip always intersects last.
void DrawingContext::setExtraClipRegion(HRGN region) {
  if (extraClip_) DeleteObject(extraClip_);
  extraClip_ = region;
  if (gCurrent == this && dc_) {
    if (clip_ || extraClip_)
      applyClip(dc_);
    else if (gClipChanged)
      SelectClipRgn(dc_, gHadClip ? gSavedClip : nullptr);
  }
}

uint32_t DrawingContext::foreColour() const {
  // Stored components are wide; narrowing each gives 0x00RRGGBB.
  return uint32_t(narrowComponent(fore_.red)) << 16 | uint32_t(narrowComponent(fore_.green)) << 8 |
         narrowComponent(fore_.blue);
}

void DrawingContext::setForeColour(uint32_t rgb) {
  fore_.red = widenComponent(rgb >> 16);
  fore_.green = widenComponent(rgb >> 8);
  fore_.blue = widenComponent(rgb);
}

COLORREF DrawingContext::colourRef() const {
  return RGB(narrowComponent(fore_.red), narrowComponent(fore_.green), narrowComponent(fore_.blue));
}

void DrawingContext::setFontName(const std::string& name) {
  fontName_ = name;
  // Only marks the font stale; the new font is made on the next ensureFont.
  fontValid_ = false;
}

void DrawingContext::setTextSize(int32_t size) {
  textSize_ = size;
  fontValid_ = false;
}

void DrawingContext::setStyleBit(uint8_t bit, bool on) {
  // Example: style 0x01 with bit 0x02 on gives 0x03, and turning it off again gives 0x01.
  style_ = on ? uint8_t(style_ | bit) : uint8_t(style_ & ~bit);
  fontValid_ = false;
}

void DrawingContext::setOrigin(int32_t x, int32_t y) { origin_ = {x, y}; }

POINT DrawingContext::toDevice(int32_t x, int32_t y) const {
  const POINT off = surface_ ? surface_->offset() : POINT{0, 0};
  // Example: surface offset (10, 20), origin (5, 5) and point (1, 1) give device point (6, 16).
  return {x + off.x - origin_.x, y + off.y - origin_.y};
}

bool DrawingContext::ensureFont(HDC dc) {
  if (fontValid_ && font_) return true;
  HFONT font = acquireFont({fontName_, textSize_, styleBit(kStyleBold), styleBit(kStyleItalic),
                            styleBit(kStyleUnderline)});
  // On failure font_ is kept and fontValid_ stays false, so the next call tries again.
  if (!font) return false;
  // Selected before the old font is released, so the device context never holds a released font.
  SelectObject(dc, font);
  releaseFont(font_);
  font_ = font;
  fontValid_ = true;
  // Metrics describe the font, so a new font makes them stale.
  metricsValid_ = false;
  return true;
}

bool DrawingContext::ensureMetrics(HDC dc) {
  if (!ensureFont(dc)) return false;
  // Metrics are read once per font and reused until ensureFont replaces it.
  if (!metricsValid_) metricsValid_ = GetTextMetricsA(dc, &metrics_) != 0;
  return metricsValid_;
}

void DrawingContext::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  HDC dc = activate();
  if (!dc) return;
  POINT a = toDevice(x1, y1), b = toDevice(x2, y2);
  // Swapped so the line runs left to right; a vertical line keeps its given order.
  if (b.x < a.x) std::swap(a, b);
  const COLORREF colour = colourRef();
  SelectedObject pen(dc, CreatePen(PS_SOLID, penWidth_, colour), true);
  // Pen height draws parallel lines one pixel apart; LineTo leaves out the
  // end point, which is set by hand so that the line reaches it.
  for (int32_t i = 0; i < std::max(penHeight_, 1); ++i) {
    // With penHeight_ 3 the lines start at a.y, a.y + 1 and a.y + 2; a height of 0 or less still
    // draws one.
    MoveToEx(dc, a.x, a.y + i, nullptr);
    LineTo(dc, b.x, b.y + i);
    SetPixel(dc, b.x, b.y + i, colour);
  }
  // The pen position is kept in application coordinates as given, neither swapped nor moved to
  // device coordinates.
  current_ = {x2, y2};
}

void DrawingContext::clearRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  HDC dc = activate();
  if (!dc) return;
  const POINT p = toDevice(x, y);
  const RECT r = {p.x, p.y, p.x + w, p.y + h};
  // Clears to the stock white brush whatever the fore colour; stock objects are not deleted.
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void DrawingContext::drawRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  HDC dc = activate();
  if (!dc) return;
  const POINT p = toDevice(x, y);
  // Five corners with the first repeated, so Polyline closes the outline without filling it.
  const POINT corners[5] = {
      {p.x, p.y}, {p.x + w, p.y}, {p.x + w, p.y + h}, {p.x, p.y + h}, {p.x, p.y}};
  SelectedObject pen(dc, CreatePen(PS_SOLID, penWidth_, colourRef()), true);
  Polyline(dc, corners, 5);
}

void DrawingContext::fillRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  HDC dc = activate();
  if (!dc) return;
  const POINT p = toDevice(x, y);
  const RECT r = {p.x, p.y, p.x + w, p.y + h};
  // FillRect takes the brush directly, so it is created and deleted here without being selected.
  HBRUSH brush = CreateSolidBrush(colourRef());
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void DrawingContext::drawOval(int32_t x, int32_t y, int32_t w, int32_t h) {
  HDC dc = activate();
  if (!dc) return;
  const RECT r = orderedBox(toDevice(x, y), w, h);
  SelectedObject pen(dc, CreatePen(PS_SOLID, penWidth_, colourRef()), true);
  // The null brush keeps Ellipse from filling the inside.
  SelectedObject brush(dc, GetStockObject(NULL_BRUSH), false);
  Ellipse(dc, r.left, r.top, r.right, r.bottom);
}

void DrawingContext::fillOval(int32_t x, int32_t y, int32_t w, int32_t h) {
  HDC dc = activate();
  if (!dc) return;
  const RECT r = orderedBox(toDevice(x, y), w, h);
  // A one-pixel pen in the fill colour makes the edge match the fill whatever penWidth_ is.
  SelectedObject pen(dc, CreatePen(PS_SOLID, 1, colourRef()), true);
  SelectedObject brush(dc, CreateSolidBrush(colourRef()), true);
  Ellipse(dc, r.left, r.top, r.right, r.bottom);
}

void DrawingContext::drawRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t ow,
                                   int32_t oh) {
  HDC dc = activate();
  if (!dc) return;
  const RECT r = orderedBox(toDevice(x, y), w, h);
  SelectedObject pen(dc, CreatePen(PS_SOLID, penWidth_, colourRef()), true);
  SelectedObject brush(dc, GetStockObject(NULL_BRUSH), false);
  RoundRect(dc, r.left, r.top, r.right, r.bottom, ow, oh);
}

void DrawingContext::fillRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t ow,
                                   int32_t oh) {
  HDC dc = activate();
  if (!dc) return;
  const RECT r = orderedBox(toDevice(x, y), w, h);
  // The null pen leaves the shape without an outline; only the brush paints.
  SelectedObject pen(dc, GetStockObject(NULL_PEN), false);
  SelectedObject brush(dc, CreateSolidBrush(colourRef()), true);
  RoundRect(dc, r.left, r.top, r.right, r.bottom, ow, oh);
}

void DrawingContext::drawPolygon(const POINT* points, size_t count) {
  if (count == 0) return;
  HDC dc = activate();
  if (!dc) return;
  SelectedObject pen(dc, CreatePen(PS_SOLID, penWidth_, colourRef()), true);
  POINT first = toDevice(points[0].x, points[0].y);
  MoveToEx(dc, first.x, first.y, nullptr);
  for (size_t i = 1; i < count; ++i) {
    const POINT p = toDevice(points[i].x, points[i].y);
    LineTo(dc, p.x, p.y);
  }
  // Closed when more than one point was given (the array's upper bound
  // above 2).
  if (count > 1) LineTo(dc, first.x, first.y);
}

void DrawingContext::fillPolygon(const POINT* points, size_t count) {
  if (count == 0) return;
  HDC dc = activate();
  if (!dc) return;
  // Polygon needs all device points in one array, so they are converted first.
  std::vector<POINT> device(count);
  for (size_t i = 0; i < count; ++i) device[i] = toDevice(points[i].x, points[i].y);
  SelectedObject pen(dc, CreatePen(PS_SOLID, 1, colourRef()), true);
  SelectedObject brush(dc, CreateSolidBrush(colourRef()), true);
  Polygon(dc, device.data(), int(count));
}

void DrawingContext::drawString(const char* text, int32_t length, int32_t x, int32_t baseline,
                                int32_t wrapWidth) {
  if (!text) return;
  HDC dc = activate();
  if (!dc || !ensureMetrics(dc)) return;
  const POINT p = toDevice(x, baseline);
  // The top is the baseline minus the font ascent, because DrawTextA places text by its top:
  // baseline 100 with ascent 12 gives top 88.
  RECT box = {p.x, p.y - metrics_.tmAscent, p.x + (wrapWidth ? wrapWidth : kUnwrappedWidth),
              kTextBottom};
  SetTextColor(dc, colourRef());
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  DrawTextA(dc, text, length, &box, kTextBoxFormat);
  // Leaves the device context in baseline alignment after the top-aligned draw.
  SetTextAlign(dc, TA_BASELINE);
}

int32_t DrawingContext::stringWidth(const char* text, int32_t length) {
  if (!text || length <= 0) return 0;
  HDC dc = activate();
  // A width needs only the font, not the metrics.
  if (!dc || !ensureFont(dc)) return 0;
  SIZE size = {};
  GetTextExtentPoint32A(dc, text, length, &size);
  return size.cx;
}

int32_t DrawingContext::textHeight() {
  HDC dc = activate();
  // 0 when there is no device context or the font cannot be made.
  return dc && ensureMetrics(dc) ? metrics_.tmHeight : 0;
}

int32_t DrawingContext::textAscent() {
  HDC dc = activate();
  return dc && ensureMetrics(dc) ? metrics_.tmAscent : 0;
}

void DrawingContext::drawImage(Image* image, const RECT& source, const RECT& destination,
                               bool transparent) {
  HDC dc = activate();
  if (!dc) return;
  const POINT p = toDevice(destination.left, destination.top);
  // Only the destination moves to device coordinates, keeping its width and height; the source is
  // passed unchanged.
  const RECT moved = {p.x, p.y, p.x + (destination.right - destination.left),
                      p.y + (destination.bottom - destination.top)};
  image->drawScaled(dc, source, moved, transparent, surface_->isPrinter());
}

void DrawingContext::drawIcon(int32_t x, int32_t y, LPCSTR iconId) {
  HDC dc = activate();
  if (!dc) return;
  const POINT p = toDevice(x, y);
  DrawIcon(dc, p.x, p.y, LoadIconA(nullptr, iconId));  // shared system icons: nothing to free
}

uint32_t DrawingContext::pixel(int32_t x, int32_t y) {
  HDC dc = activate();
  if (!dc) return 0;
  const POINT p = toDevice(x, y);
  const COLORREF c = GetPixel(dc, p.x, p.y);
  // CLR_INVALID and black both come back as 0.
  if (c == CLR_INVALID) return 0;
  return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

void DrawingContext::setPixel(int32_t x, int32_t y, uint32_t rgb) {
  HDC dc = activate();
  if (!dc) return;
  const POINT p = toDevice(x, y);
  // Widened and narrowed like the stored fore colour, so the pixel gets the colour setForeColour
  // with this rgb would draw.
  SetPixel(dc, p.x, p.y,
           RGB(narrowComponent(widenComponent(rgb >> 16)),
               narrowComponent(widenComponent(rgb >> 8)), narrowComponent(widenComponent(rgb))));
}

}  // namespace quil
