// String comparison for compiled code: by the user's locale (letter case
// ignored or not) or by byte values.
#include <windows.h>

#include <cstring>

#include "runtime/core/entry_points.h"
#include "runtime/core/string_record.h"

using namespace quil;

namespace {

int32_t localeCompare(const StringRecord* a, const StringRecord* b, DWORD flags) {
  const int result = CompareStringA(LOCALE_USER_DEFAULT, flags, cText(a), stringLength(a), cText(b),
                                    stringLength(b));
  return result == 0 ? 0 : result - CSTR_EQUAL;  // a failed comparison counts as equal
}

int32_t byteCompare(const StringRecord* a, const StringRecord* b) {
  const int32_t na = stringLength(a), nb = stringLength(b);
  const int d = std::memcmp(stringBytes(a), stringBytes(b), size_t(na < nb ? na : nb));
  if (d != 0) return d < 0 ? -1 : 1;
  return na < nb ? -1 : (na > nb ? 1 : 0);
}

}  // namespace

extern "C" {

int32_t __cdecl RuntimeStringCompare(String* a, String* b) {
  return localeCompare(a, b, NORM_IGNORECASE);
}

int32_t __cdecl StringStrCompare(String* a, String* b, int32_t mode) {
  return mode == 0 ? byteCompare(a, b) : localeCompare(a, b, 0);
}

}  // extern "C"
