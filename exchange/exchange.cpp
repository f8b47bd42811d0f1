/*
 * Registers the built-in classes, then the Clipboard finalizer, at most once per process.
 */
#include "exchange.h"

#include "clipboard_object.h"
#include "runtime/core/class_registry.h"

namespace quil {

void installExchangeClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  registerBuiltInClasses();
  installClipboardClass();
}

}  // namespace quil
