/*
 * Reads locale settings as text and reshapes date pictures. replaceUnquoted shortens day and month
 * names in a single pass that skips quoted literals. dateFieldOrder scans the unquoted field
 * letters to get the month-day-year order. Each scan flips its quoting state on every single
 * quote, so a doubled quote inside a literal leaves it unchanged.
 */
#include "date_pictures.h"

#include <windows.h>

namespace quil {

namespace {

// Replaces every unquoted `from` by `to` in one pass; true when any was.
bool replaceUnquoted(std::wstring* picture, const wchar_t* from, const wchar_t* to) {
  const std::wstring f = from;
  std::wstring out;
  bool quoted = false, changed = false;
  for (size_t i = 0; i < picture->size();) {
    const wchar_t c = (*picture)[i];
    if (c == L'\'') quoted = !quoted;  // '' inside a literal toggles twice
    if (!quoted && picture->compare(i, f.size(), f) == 0) {
      out += to;
      i += f.size();
      changed = true;
      continue;
    }
    out += c;
    ++i;
  }
  *picture = out;
  return changed;
}

}  // namespace

std::wstring userLocaleText(unsigned long type) {
  wchar_t buffer[256];
  const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 256);
  // n counts the terminating null, so n - 1 characters are kept.
  return n > 0 ? std::wstring(buffer, size_t(n - 1)) : std::wstring();
}

std::wstring abbreviatedPicture(std::wstring picture) {
  // A single pass can leave a run of four: "dddddd" becomes "ddddd", then "dddd", then "ddd".
  for (;;) {
    const bool days = replaceUnquoted(&picture, L"dddd", L"ddd");
    const bool months = replaceUnquoted(&picture, L"MMMM", L"MMM");
    if (!days && !months) return picture;
  }
}

std::wstring dateFieldOrder(const std::wstring& picture) {
  std::wstring order;
  bool quoted = false;
  for (wchar_t c : picture) {
    if (c == L'\'')
      quoted = !quoted;
    else if (!quoted && (c == L'M' || c == L'd' || c == L'y') &&
             order.find(c) == std::wstring::npos)
      order += c;
  }
  // The result always has three letters, because readDate indexes order[0] through order[2].
  for (wchar_t c : std::wstring(L"Mdy"))
    if (order.find(c) == std::wstring::npos) order += c;
  return order;
}

}  // namespace quil
