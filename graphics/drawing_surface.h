// What a drawing context draws on: a pane of a window, a picture's image or
// a printer page. The surface lends a device context on request and takes
// it back; it knows its size and its place within its window, which every
// drawing operation adds to the coordinates it is given.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace quil {

class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;

  // A device context, or null when none can be had (a closed window). Each
  // successful acquire is matched by one release.
  virtual HDC acquireDC() = 0;
  virtual void releaseDC(HDC dc) = 0;

  // The surface's left and top within its window.
  virtual POINT offset() const { return {0, 0}; }
  virtual int32_t width() const = 0;
  virtual int32_t height() const = 0;

  // Printers cannot be read back: transparent pictures reach them through
  // a clip region instead of raster operations that combine with the page.
  virtual bool isPrinter() const { return false; }

  // The font a context made for this surface starts with.
  virtual std::string fontName() const { return "System"; }
  virtual int32_t fontSize() const { return 12; }
  virtual uint8_t fontStyle() const { return 0; }
};

}  // namespace quil
