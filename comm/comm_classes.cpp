/*
 * Runs once, by a static flag: it registers the built-in classes first, since the serial installer
 * finds its classes among them, then adds socket and serial.
 */
#include "comm_classes.h"

#include "runtime/core/class_registry.h"
#include "serial_object.h"
#include "socket_object.h"

namespace quil {

void installCommClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  registerBuiltInClasses();
  installSocketClass();
  installSerialClasses();
}

}  // namespace quil
