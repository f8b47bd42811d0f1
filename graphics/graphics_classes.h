// The graphics layer's start: the Graphics, Picture and RGBSurface classes'
// finalizers and property rows, and the character set fonts are made with.
#pragma once
#include <cstdint>

namespace quil {

// Called once by start-up; later calls do nothing.
void startGraphics();
// The character set of fonts from the application's script code (start-up
// calls it once the application settings are read).
void setGraphicsScriptCode(uint32_t scriptCode);

}  // namespace quil
