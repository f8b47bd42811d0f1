// The process's top-level windows, counted the way the leak checks of the
// window tests need: every window of this process in the desktop's list,
// hidden ones included (a window left behind is a leak even when unseen).
#pragma once
#include <windows.h>

namespace quil::testing {

inline int processWindows() {
  int n = 0;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == GetCurrentProcessId()) ++n;
  }
  return n;
}

}  // namespace quil::testing
