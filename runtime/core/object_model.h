// Creating, counting and destroying objects; type tests and dispatch.
#pragma once
#include <cstdint>

#include "class_record.h"

namespace quil {

// A new instance of the class (count 1), its initializers run root first,
// linked at the head of the live-object list.
Object* newObject(ClassRecord* c);
Object* newObjectNamed(const char* builtInClassName);
// The class at `classIndex` of the class table; without one, a failed
// assertion and nil.
Object* newObjectOfClassAt(int32_t classIndex);

void lockObject(Object* o);
// Subtracts 1; at 0 the object is destroyed (finalizers most derived first).
// Objects released while finalizers run are destroyed after them, last in,
// first out: finalizers never nest.
void unlockObject(Object* o);

// The newest live object, and each one's older neighbour.
Object* liveObjectsHead();

bool isInstanceOf(const Object* o, const ClassRecord* c);

// Dispatch, null where nothing is found: the code in slot `slot` of the
// virtual table of the object (not nil); in slot `slot` (1 onwards) of the
// table of the first class up the chain that implements `iface` (a nil
// object: none); and of the first hook with `key` up the chain.
CodeAddress virtualMethodCode(const Object* o, int32_t slot);
CodeAddress interfaceMethodCode(const Object* o, int32_t slot, const ClassRecord* iface);
CodeAddress hookCode(const Object* o, int32_t key);

// The handler of event `decl` for the object, or null; *inOwnClass tells
// whether it lies in the object's own class.
Hook* findEventHandler(const Object* o, const EventDecl* decl, bool* inOwnClass);

// Raises a run-time exception into compiled code; it does not return when an
// application is loaded. The exception is borrowed.
void raiseException(Object* exception);
// Creates an exception of the built-in class of that name and raises it.
void raiseNewException(const char* className);

}  // namespace quil
