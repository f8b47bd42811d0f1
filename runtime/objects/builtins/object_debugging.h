// The Runtime debugger class: its finalizer and its methods, installed when
// the built-in classes are registered.
#pragma once
#include "runtime/core/class_record.h"

namespace quil {

void installRuntimeDebuggerClass(ClassRecord* runtimeClass);

}  // namespace quil
