// The screens, a screen pixel, the beep, the shell and the system query.
#include <windows.h>
#include <shellapi.h>

#include "runtime/core/entry_points.h"
#include "runtime/core/string_record.h"
#include "screen_list.h"

using namespace quil;

namespace {

// ShellExecute answers a value above 32 on success and an error number at
// or below it otherwise (2: no such file, 31: nothing handles the scheme).
int32_t showWithShell(String* text) {
  if (stringLength(text) == 0) return 0;
  HINSTANCE result =
      ShellExecuteA(nullptr, "open", reinterpret_cast<const char*>(stringBytes(text)), nullptr,
                    nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32 ? 1 : 0;
}

}  // namespace

extern "C" {

void __cdecl RuntimeBeep(void) { MessageBeep(0); }

int32_t __cdecl RuntimeShowURL(String* text) { return showWithShell(text); }
int32_t __cdecl GlobalShowURL(String* text) { return showWithShell(text); }

int32_t __cdecl getScreenCount(void) { return screenCount(); }
Object* __cdecl getScreen(int32_t index) { return screenAt(index); }

int32_t __cdecl systemPixel(int32_t x, int32_t y) {
  HDC dc = GetDC(nullptr);
  if (!dc) return 0;
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(nullptr, dc);
  if (c == CLR_INVALID) return 0;
  return int32_t((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
}

// No selector is answered yet.
int32_t __cdecl systemGestalt(int32_t, int32_t* result) {
  if (result) *result = 0;
  return 0;
}

}  // extern "C"
