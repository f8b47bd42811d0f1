// Creating, counting and destroying objects; type tests and dispatch.
#pragma once
#include <cstdint>

#include "class_record.h"

namespace quil {

// A new instance of the class (count 1), its initializers run root first,
// linked at the head of the live-object list.
Object* newObject(ClassRecord* c);
Object* newObjectNamed(const char* builtInClassName);

void lockObject(Object* o);
// Subtracts 1; at 0 the object is destroyed (finalizers most derived first).
// Objects released while finalizers run are destroyed after them, last in,
// first out: finalizers never nest.
void unlockObject(Object* o);

// The newest live object, and each one's older neighbour.
Object* liveObjectsHead();

bool isInstanceOf(const Object* o, const ClassRecord* c);

// The handler of event `decl` for the object, or null; *inOwnClass tells
// whether it lies in the object's own class.
Hook* findEventHandler(const Object* o, const EventDecl* decl, bool* inOwnClass);

// Raises a run-time exception into compiled code; it does not return when an
// application is loaded. The exception is borrowed.
void raiseException(Object* exception);
// Creates an exception of the built-in class of that name and raises it.
void raiseNewException(const char* className);

}  // namespace quil
