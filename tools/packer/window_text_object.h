// The data that a window text becomes, as an object file made in memory:
// one data section holding string constants, class descriptions, the
// application description (symbol QuilAppDescription) and each window's
// description (its own symbol), with relocations to its own places and to
// the C routines named as handlers.
#ifndef QUIL_PACKER_WINDOW_TEXT_OBJECT_H
#define QUIL_PACKER_WINDOW_TEXT_OBJECT_H

#include <string>

#include "image_layout.h"
#include "window_text.h"

namespace quil {

// Throws PackError for a class that names an unknown superclass or event,
// and for names declared twice.
ObjectFile windowTextObject(const WindowText& text, const std::string& displayName);

}  // namespace quil

#endif
