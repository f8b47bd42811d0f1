// The language library's built-in classes made whole: the core constructs
// every built-in class record; each family of the library then installs the
// methods, finalizers and hooks of its own classes. Start-up calls this once
// before the application's classes are built; unit tests call it from their
// fixtures. Later calls do nothing.
#pragma once

namespace quil {

void registerLanguageClasses();

}  // namespace quil
