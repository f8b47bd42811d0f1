// Firing an event: asking the object's class chain for the compiled handler
// of a declared event and calling it with the object and the arguments.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "class_record.h"

namespace quil {

// The declaration of `eventName` that the object's class chain inherits from
// `declaringClass` (a built-in class name such as "Application").
const EventDecl* eventDeclaration(const char* declaringClass, const char* eventName);

bool hasEventHandler(Object* o, const EventDecl* decl);

// Calls the handler when there is one; returns its result (0 without one).
uint32_t fireEvent(Object* o, const EventDecl* decl, std::initializer_list<uint32_t> args = {});

}  // namespace quil
