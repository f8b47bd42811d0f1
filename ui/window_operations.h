// What the Window entry points do, apart from converting their arguments.
#pragma once
#include "language_objects.h"

namespace quil {

// Places a window from a description: its size from the object, the
// offset from its placement; the offset never goes negative when the
// window is larger than the screen.
void placeWindow(WindowObject* w, int32_t placement);

void showWindow(WindowObject* w);
void hideWindow(WindowObject* w);
// Moves or resizes the content area (which: 0 left, 1 top, 2 width, 3 height).
void setWindowPosition(WindowObject* w, int32_t which, int32_t value);
void setWindowTitle(WindowObject* w, StringRecord* title);
void setWindowBackColor(WindowObject* w, int32_t rgb);
void setWindowHasBackColor(WindowObject* w, bool has);
void setFullScreen(WindowObject* w, bool on);
// Runs a nested message loop until the window has no pane any more.
void runModal(WindowObject* w);

// Window colours: the language's 0x00RRGGBB and Win32's 0x00BBGGRR.
inline uint32_t swapRedBlue(uint32_t c) {
  return (c & 0x00FF00) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF);
}

}  // namespace quil
