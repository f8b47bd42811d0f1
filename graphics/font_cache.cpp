/*
 * Hands out shared GDI fonts, each with a use count. acquireFont reuses an entry whose key
 * matches, or makes a font with the current character set and puts it first in the list.
 * releaseFont deletes the font once its count reaches zero.
 */
#include "font_cache.h"

#include <algorithm>
#include <vector>

#include "font_names.h"

namespace quil {

namespace {

struct Entry {
  int32_t uses;
  FontKey key;
  HFONT font;
};

// Few fonts are alive at once; a short list searched front to back keeps
// the most recently made first.
std::vector<Entry>& entries() {
  static std::vector<Entry> list;
  return list;
}

// Read only when a font is made, so fonts already in the cache keep the character set they were
// made with.
uint8_t gCharacterSet = DEFAULT_CHARSET;

bool sameKey(const FontKey& a, const FontKey& b) {
  return a.size == b.size && a.bold == b.bold && a.italic == b.italic &&
         a.underline == b.underline && sameFontName(a.name, b.name);
}

}  // namespace

HFONT acquireFont(const FontKey& key) {
  for (Entry& e : entries())
    if (sameKey(e.key, key)) {
      ++e.uses;
      return e.font;
    }
  LOGFONTA lf = {};
  // A negative height asks GDI for the character height rather than the cell height: size 12 gives
  // -12.
  lf.lfHeight = -key.size;
  lf.lfWeight = key.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = key.italic;
  lf.lfUnderline = key.underline;
  lf.lfCharSet = gCharacterSet;
  const std::string face = windowsFaceName(key.name);
  lstrcpynA(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  HFONT font = CreateFontIndirectA(&lf);
  if (!font) return nullptr;
  entries().insert(entries().begin(), Entry{1, key, font});
  return font;
}

void releaseFont(HFONT font) {
  if (!font) return;
  auto& list = entries();
  auto it =
      std::find_if(list.begin(), list.end(), [font](const Entry& e) { return e.font == font; });
  if (it == list.end() || --it->uses > 0) return;
  DeleteObject(it->font);
  list.erase(it);
}

void setFontCharacterSet(uint8_t characterSet) { gCharacterSet = characterSet; }

int32_t cachedFontCount() { return int32_t(entries().size()); }

}  // namespace quil
