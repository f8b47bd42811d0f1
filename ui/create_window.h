// Windows and controls from descriptions: RuntimeCreateWindow's reading and
// building, control templates, control arrays and run-time clones.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "language_objects.h"

namespace quil {

// What a control array's first member leaves behind for cloning: its name,
// array index, class and every (name, value) pair of its description.
struct ControlTemplate {
  std::string name;
  int32_t index = kNoArrayIndex;
  ClassRecord* cls = nullptr;
  std::vector<std::pair<std::string, std::string>> pairs;
};

// Builds the window of a description (the 32-bit body length, then the
// body). The object is stored in *variable at once (with a reference of its
// own) when a variable is given. Returns the window with a reference for the
// caller, or null: for a malformed description (a failed assertion is
// reported and nothing is left behind) or a window that closed itself
// during its Open events.
Object* createWindowFromDescription(const uint8_t* description, Object** variable);

// A new control built from the template of `name`, with a reference; null
// when the window has no such template or no pane.
Object* cloneControl(WindowObject* window, const char* name, size_t length);

// The dictionary key of a control: Name, or Name$index in an array.
std::string controlKey(const std::string& name, int32_t index);

void deleteTemplates(WindowObject* window);

}  // namespace quil
