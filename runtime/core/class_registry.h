// The built-in classes: one static record each, constructed before the
// application's classes and entered by name into the registry that class
// references of the application are resolved against.
#pragma once
#include <cstddef>

#include "class_record.h"

namespace quil {

// Constructs every built-in class record once; later calls do nothing.
void registerBuiltInClasses();

// The built-in class of that name (letter case ignored), or null.
ClassRecord* findBuiltInClass(const char* name, size_t length);
ClassRecord* findBuiltInClass(const char* name);

// The head of the global class list: every constructed class record, newest
// first (built-in and application classes alike).
ClassRecord* classListHead();
void pushClassRecord(ClassRecord* c);

// Adds a method implemented by the run-time to a built-in class (appended:
// built-in classes keep their lists in table order).
void addBuiltInMethod(ClassRecord* c, const char* name, CodeAddress code);
// The same for a method that can also be assigned to (obj.Method(args) =
// value): `assigning` receives the object, the arguments, then the value.
void addBuiltInMethod(ClassRecord* c, const char* name, CodeAddress code, CodeAddress assigning);

// Adds a property row to a built-in class (appended, in registration order).
// `typeName` is "Integer", "Boolean", "String", "Color" or a class name for
// object-valued properties; the getter and setter are called as
// getter(object, parameter) and setter(object, parameter, value).
void addBuiltInProperty(ClassRecord* c, const char* name, const char* typeName, uint32_t flags,
                        CodeAddress getter, CodeAddress setter, uint32_t parameter);

// The property of that name (letter case ignored), searched from the class
// up through its superclasses; null when none.
const PropertyDef* findProperty(const ClassRecord* c, const char* name, size_t length);

// The declaration of event `name` in class `c` itself, or null.
EventDecl* findOwnEvent(ClassRecord* c, const char* name);

}  // namespace quil
