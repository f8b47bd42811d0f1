// The system services' classes: the keyboard's modifier properties and the
// Screen's fields. Start-up calls this once the built-in classes are
// registered; later calls do nothing.
#pragma once

namespace quil {

void installSystemClasses();

}  // namespace quil
