// The process-wide font cache, shared by drawing contexts and the controls:
// one GDI font per name (letter case ignored), size, bold, italic and
// underline, with a use count. The font is deleted when its last user gives
// it back.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace quil {

struct FontKey {
  std::string name;
  int32_t size;  // points: the character height in logical units
  bool bold, italic, underline;
};

// A font for the key, with one more use; null only when GDI cannot make it.
HFONT acquireFont(const FontKey& key);
// Gives back one use of a font from acquireFont; null does nothing.
void releaseFont(HFONT font);

// The character set fonts are made with (from the application's script
// code; the default set until start-up sets it).
void setFontCharacterSet(uint8_t characterSet);

// Fonts in the cache now (for tests of the counting).
int32_t cachedFontCount();

}  // namespace quil
