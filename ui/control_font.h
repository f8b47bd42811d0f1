// The font a native control shows, taken from the shared font cache: the
// control's font in use is given back when another replaces it and when
// the holder goes.
#pragma once
#include <windows.h>

#include "graphics/font_cache.h"
#include "runtime/core/string_record.h"

namespace quil {

class ControlFont {
 public:
  ControlFont() = default;
  ControlFont(const ControlFont&) = delete;
  ControlFont& operator=(const ControlFont&) = delete;
  ~ControlFont() { releaseFont(font_); }

  // Sets the font of TextFont, TextSize and the styles on the control.
  void apply(HWND control, StringRecord* name, int32_t size, bool bold, bool italic,
             bool underline);

 private:
  HFONT font_ = nullptr;
};

}  // namespace quil
