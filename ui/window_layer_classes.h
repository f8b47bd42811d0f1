// The window layer's part of the built-in classes: defaults and clean-up of
// Window and Control objects, their property rows, and the CreatePane
// routines of the control classes this layer provides.
#pragma once
#include "runtime/core/class_record.h"

namespace quil {

// Installs once; later calls do nothing.
void installWindowLayerClasses();

// Calls the CreatePane routine the control's class chain provides; false
// when none does.
bool createControlPane(Object* control);

}  // namespace quil
