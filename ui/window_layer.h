// The window layer's start: the native window classes, the Window and
// control classes' members, and the hooks through which the main loop shows
// pending windows, tracks the mouse, asks whether windows are open and
// closes them at the end.
#pragma once

namespace quil {

// Called once by start-up before the application's classes are built;
// later calls do nothing.
void startWindowLayer();

}  // namespace quil
