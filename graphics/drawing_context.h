// The drawing context: the pen-and-port state of one Graphics object (pen
// size, fore colour, font, origin, clip) laid over the device context its
// surface lends. At most one context is current, holding its surface's
// device context; activating another gives the first one's back with its
// clip region and font as they were. Pens and brushes live for one
// operation; fonts come from the shared cache.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "drawing_surface.h"

namespace quil {

class Image;

struct Colour16 {
  uint16_t red = 0, green = 0, blue = 0;
};

class DrawingContext {
 public:
  // The context draws on the surface, which it deletes when `owned`.
  DrawingContext(DrawingSurface* surface, bool owned);
  ~DrawingContext();
  DrawingContext(const DrawingContext&) = delete;
  DrawingContext& operator=(const DrawingContext&) = delete;

  // The surface goes away (a destroyed picture, a painted pane whose
  // drawing pass ended): the context gives its device context back and
  // from then on draws nothing.
  void detach();
  DrawingSurface* surface() const { return surface_; }

  // The device context with this context's state, or null when there is no
  // surface or it lends none.
  HDC activate();
  // Gives the device context back if this context is current.
  void deactivate();

  // State.
  uint32_t foreColour() const;  // 0x00RRGGBB
  void setForeColour(uint32_t rgb);
  const std::string& fontName() const { return fontName_; }
  void setFontName(const std::string& name);
  int32_t textSize() const { return textSize_; }
  void setTextSize(int32_t size);
  bool styleBit(uint8_t bit) const { return (style_ & bit) != 0; }
  void setStyleBit(uint8_t bit, bool on);
  int32_t penWidth() const { return penWidth_; }
  void setPenWidth(int32_t w) { penWidth_ = w; }
  int32_t penHeight() const { return penHeight_; }
  void setPenHeight(int32_t h) { penHeight_ = h; }
  void setOrigin(int32_t x, int32_t y);
  // Intersected with the device context's own clip; null removes it. The
  // context takes ownership of the region.
  void setClipRegion(HRGN region);
  void setExtraClipRegion(HRGN region);

  // Operations, in the coordinates of the Graphics' owner (the surface's
  // offset is added, the origin subtracted).
  void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void clearRect(int32_t x, int32_t y, int32_t w, int32_t h);
  void drawRect(int32_t x, int32_t y, int32_t w, int32_t h);
  void fillRect(int32_t x, int32_t y, int32_t w, int32_t h);
  void drawOval(int32_t x, int32_t y, int32_t w, int32_t h);
  void fillOval(int32_t x, int32_t y, int32_t w, int32_t h);
  void drawRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t ow, int32_t oh);
  void fillRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t ow, int32_t oh);
  // Points as (x, y) pairs; fewer than one point draws nothing.
  void drawPolygon(const POINT* points, size_t count);
  void fillPolygon(const POINT* points, size_t count);
  void drawString(const char* text, int32_t length, int32_t x, int32_t baseline, int32_t wrapWidth);
  int32_t stringWidth(const char* text, int32_t length);
  int32_t textHeight();
  int32_t textAscent();
  // Draws the image's source rectangle scaled into the destination
  // rectangle, both already clamped; white left out when transparent.
  void drawImage(Image* image, const RECT& source, const RECT& destination, bool transparent);
  void drawIcon(int32_t x, int32_t y, LPCSTR iconId);
  uint32_t pixel(int32_t x, int32_t y);  // 0x00RRGGBB; 0 outside the device
  void setPixel(int32_t x, int32_t y, uint32_t rgb);

 private:
  POINT toDevice(int32_t x, int32_t y) const;
  COLORREF colourRef() const;
  bool ensureFont(HDC dc);
  bool ensureMetrics(HDC dc);
  void applyClip(HDC dc);

  DrawingSurface* surface_;
  bool ownsSurface_;
  HDC dc_ = nullptr;
  std::string fontName_ = "System";
  int32_t textSize_ = 12;
  uint8_t style_ = 0;
  int32_t penWidth_ = 1, penHeight_ = 1;
  POINT current_ = {0, 0};
  POINT origin_ = {0, 0};
  Colour16 fore_;
  bool fontValid_ = false;
  bool metricsValid_ = false;
  TEXTMETRICA metrics_ = {};
  HFONT font_ = nullptr;
  HRGN clip_ = nullptr;
  HRGN extraClip_ = nullptr;
};

// Style bits of a context's font.
constexpr uint8_t kStyleBold = 1, kStyleItalic = 2, kStyleUnderline = 4, kStyleCondensed = 8;

// The current context, or null.
DrawingContext* currentDrawingContext();

}  // namespace quil
