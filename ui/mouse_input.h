// What every window procedure of the run-time does with the mouse: button
// presses go down the pane tree from the top-level pane (the press's
// button message and modifiers recorded first, for a native control that
// is handed the press afterwards), releases go to the pane tracking the
// mouse, and cursor requests are answered by the pane under the point.
#pragma once
#include <windows.h>

#include <cstdint>

namespace quil {

class SubPane;
class TopLevelPane;

// Records a button-down or double-click message (any button) with its
// modifiers (control 0x1000, shift 0x0200, also kept process-wide for the
// keyboard object) and returns the modifiers.
uint32_t recordPress(UINT message, WPARAM flags);
// The last recorded press message: WM_LBUTTONDOWN before any press.
UINT lastPressMessage();

// A press at (x, y) in the window's coordinates down the window's pane tree;
// a release that arrived while MouseDown ran finishes the tracking here.
void pressMouse(TopLevelPane* window, int32_t x, int32_t y, uint32_t modifiers);
// A press at a client point of `hwnd`, a native window inside `pane`'s window.
void pressMouseAt(SubPane* pane, HWND hwnd, LPARAM clientPoint, uint32_t modifiers);

// The tracking pane's release at a client point of `hwnd`.
void releaseMouse(HWND hwnd, LPARAM clientPoint);

// The cursor the pane under the point (window coordinates) shows.
HCURSOR cursorAt(TopLevelPane* window, int32_t x, int32_t y);

}  // namespace quil
