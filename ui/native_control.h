// Native control panes: a pane whose native window is a Win32 control
// (button, combo box, scroll bar, trackbar, progress bar, tab control). The
// control's window names its pane in the property "KQInstance", where the
// notification router finds it, and its procedure is subclassed: button
// presses go down the run-time's pane tree first, like every press in a
// window, and only when that path reaches the control is the press handed
// to the control's own procedure (see replayPress).
#pragma once
#include <windows.h>

#include <cstdint>

namespace quil {

class SubPane;

// Names the pane on its native control and subclasses the control.
void adoptNativeControl(SubPane* pane);
// The pane is closing: its control no longer names it.
void letGoOfNativeControl(SubPane* pane);
// The pane of a subclassed control, or null.
SubPane* nativeControlPane(HWND hwnd);

// The press path reached the control at (x, y), window coordinates: the
// last recorded press is handed to the control's own procedure at that
// point in its client coordinates, with MK_CONTROL and MK_SHIFT from the
// modifiers. A left press stays a left press (or double click); a right
// press stays a right press, which a push button, for one, ignores. True:
// the press counts as handled.
bool replayPress(SubPane* pane, int32_t x, int32_t y, uint32_t modifiers);

}  // namespace quil
