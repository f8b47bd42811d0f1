/*
 * Builds a font-cache key from the name (empty becomes "System"), the size and the styles. It sets
 * that font on the control, then gives back the font it replaces, so each holder keeps one cache
 * font at a time.
 */
#include "control_font.h"

#include <string>

namespace quil {

void ControlFont::apply(HWND control, StringRecord* name, int32_t size, bool bold, bool italic,
                        bool underline) {
  if (!control) return;
  FontKey key;
  key.name.assign(reinterpret_cast<const char*>(stringBytes(name)), size_t(stringLength(name)));
  if (key.name.empty()) key.name = "System";
  key.size = size;
  key.bold = bold;
  key.italic = italic;
  key.underline = underline;
  HFONT font = acquireFont(key);
  // A failed lookup leaves the current font in place.
  if (!font) return;
  SendMessageA(control, WM_SETFONT, WPARAM(font), TRUE);
  releaseFont(font_);  // after the control has let go of it
  font_ = font;
}

}  // namespace quil
