// Raising the language's window and control events from the window layer.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "runtime/core/class_record.h"

namespace quil {

// Fires event `name` declared by the built-in class `declaringClass` on the
// object; returns the handler's result (0, i.e. False, without a handler).
uint32_t raiseEvent(Object* o, const char* declaringClass, const char* name,
                    std::initializer_list<uint32_t> args = {});

}  // namespace quil
