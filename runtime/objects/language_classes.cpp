/*
 * Completes the built-in classes once: the core class records first, then each library family's
 * installers, which look up records that must already exist.
 */
#include "language_classes.h"

#include "runtime/core/class_registry.h"
#include "runtime/objects/builtins/object_debugging.h"
#include "runtime/objects/builtins/threads.h"
#include "runtime/objects/values/memory_block.h"
#include "runtime/objects/variants/value_classes.h"

namespace quil {

void registerLanguageClasses() {
  // The flag is set before the work, so a call made during registration returns at once.
  static bool done = false;
  if (done) return;
  done = true;
  registerBuiltInClasses();
  installRuntimeDebuggerClass(findBuiltInClass("Runtime"));
  installMemoryBlockClass(findBuiltInClass("MemoryBlock"));
  installThreadClasses();
  installValueClasses();
}

}  // namespace quil
