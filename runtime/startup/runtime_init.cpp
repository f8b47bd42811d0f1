// RuntimeInit: what the application's entry routine calls first. It grows
// step by step into the whole start-up; today it records the stack limit,
// registers the built-in classes and builds the application's classes from
// the class part of the application description.
#include "entry_points.h"
#include "runtime/objects/class_registry.h"
#include "runtime/objects/class_table.h"
#include "runtime/objects/global_objects.h"

extern "C" void __cdecl RuntimeInit(const void* description) {
  quil::recordStackLimit();
  quil::registerBuiltInClasses();
  // The description begins with the class count and the class pointers.
  if (description) quil::buildClassTable(static_cast<const uint32_t*>(description));
}
