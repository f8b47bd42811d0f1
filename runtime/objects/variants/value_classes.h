// The built-in value classes Variant and Collection.
#pragma once

namespace quil {

// Installs their finalizers (called when the built-in classes are
// registered).
void installValueClasses();

}  // namespace quil
