// The menu layer's part of the built-in classes: defaults and clean-up of
// MenuItem and ContextualMenu objects and their property rows.
#pragma once

namespace quil {

// Installs once; later calls do nothing.
void installMenuClasses();

}  // namespace quil
