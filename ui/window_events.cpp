/*
 * Looks the event up by its declaring class and name, then fires it on the object with the given
 * arguments.
 */
#include "window_events.h"

#include "runtime/core/events.h"

namespace quil {

uint32_t raiseEvent(Object* o, const char* declaringClass, const char* name,
                    std::initializer_list<uint32_t> args) {
  return fireEvent(o, eventDeclaration(declaringClass, name), args);
}

}  // namespace quil
