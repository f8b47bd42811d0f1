// The window procedures of the run-time's native classes: "KQWindow" for
// top-level windows and "KQ_Pane" for custom-drawn child panes. Both turn
// messages into pane operations; both forward the notifications of native
// controls to the notification router, because Win32 sends WM_COMMAND,
// WM_NOTIFY, scroll, owner-draw and control-colour messages to a control's
// immediate parent, which is often a pane and not the top-level window.
#pragma once
#include <windows.h>

namespace quil {

LRESULT CALLBACK topLevelWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK paneWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Routes a control's notification to the pane named by the control's
// "KQInstance" property. True when a pane took it (*result is the answer).
bool routeControlNotification(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT* result);

}  // namespace quil
