// Thread, CriticalSection and Semaphore objects: compiled code on
// preemptive operating-system threads, and the two ways it coordinates.
#pragma once
#include "runtime/core/class_record.h"

namespace quil {

// Installs the initializers and finalizers of the three classes (called when
// the built-in classes are registered).
void installThreadClasses();

}  // namespace quil
